#pragma once

#include "dsp/DriftGenerator.h"

#include <cmath>

/** Every coefficient and signal state the fast engine's kernels touch per sample, as plain lane
    arrays so that the kernels load them straight into vector registers. Channel arrays are
    [left, right]. Network arrays come in three layouts:
    - per stage, for the detectors (they run on the left stages only): [A, C, B, D], the chain
      starts first (see detectorLane);
    - chain starts, both channels: [A left, A right, C left, C right];
    - chain ends, both channels: [B left, B right, D left, D right].
    A mono kernel reads and writes only the left lanes, so the right-channel state stays as it
    was, exactly as in the plain engine. */
struct FastEngineState
{
    /** Where stage A, B, C or D sits in the per-stage arrays. */
    static constexpr int detectorLane (int stage) noexcept { return stage == 0 ? 0 : (stage == 1 ? 2 : (stage == 2 ? 1 : 3)); }

    // presence equaliser
    alignas (16) double eqB0[2] {}, eqB1[2] {}, eqB2[2] {}, eqA1[2] {}, eqA2[2] {};
    alignas (16) double eqX1[2] {}, eqX2[2] {}, eqY1[2] {}, eqY2[2] {};

    // input saturator
    alignas (16) double inLevel[2] {}, inSmootherCoef[2] {}, inSmoother[2] {}, inDrive[2] {}, inOutScale[2] {};
    alignas (16) double inTrim[2] {}, inPeak[2] {}, inPeakRelease[2] {}, inLowCoef[2] {}, inTrackCoef[2] {};
    alignas (16) double inLowState[2] {}, inTrackState[2] {};
    /** 1 / inSmoother as of the smoother's last move (1 / 0 before it has moved). */
    alignas (16) double inInverseSmoother[2] { HUGE_VAL, HUGE_VAL };

    // low shelf
    alignas (16) double lowShelfState[2] {}, lowShelfCoef[2] {}, lowShelfAmount[2] {};

    // transformer core
    alignas (16) double coreDrive[2] {}, coreSmootherCoef[2] {}, coreSmoother[2] {}, coreFlux[2] {};
    alignas (16) double coreLeak[2] {}, corePermeability[2] {}, coreCorrection[2] {};

    // detectors, per stage
    alignas (32) double detB0[4] {}, detB1[4] {}, detB2[4] {}, detA1[4] {}, detA2[4] {};
    alignas (32) double detX1[4] {}, detX2[4] {}, detY1[4] {}, detY2[4] {};
    alignas (32) double envelope[4] {};
    /** The raised-cosine weight of the current attack coefficient, used while the envelope rises. */
    alignas (32) double attackWeight[4] {};
    alignas (32) double releaseCoef[4] {};
    /** Programme-dependent times, per stage: the reduction share g of the last sample, and each
        time in samples as g slope + offset, between its lengths at no and at full reduction. */
    alignas (32) double lastReductionShare[4] {};
    alignas (32) double attackSlope[4] {}, attackOffset[4] {}, releaseSlope[4] {}, releaseOffset[4] {};
    /** The same for updateSecondChainTimes' lanes: the attacks of stages C and D, then their releases. */
    alignas (32) double secondChainSlope[4] {}, secondChainOffset[4] {};
    /** All bits set in a lane whose stage has a progressive attack or release. */
    alignas (32) double progressiveAttackMask[4] {}, progressiveReleaseMask[4] {};
    bool anyProgressiveAttack = false, anyProgressiveRelease = false;
    /** Stages C and D have programme-dependent attack and release, A and B neither. */
    bool onlySecondChainUpdatesTimes = false;
    /** Set by every sample; tells the next set-up that the stages have moved since the last. */
    bool advancedSinceSetup = false;
    double muScale = 1280.0;
    /** ln (reductionWeight / kp), and the reduction share g of a cell whose input is silent. */
    double logReductionScale = 0.0, silentReductionShare = 0.0;

    // gain cells
    double gridFeedback = -0.05, kp = 464.0, inverseKp = 1.0 / 464.0, gridBias = 0.1, kvb = 179.0;
    alignas (32) double startInputGain[4] {}, endCompensation[4] {}, endInputGain[4] {};
    alignas (32) double startLastOutput[4] {}, endLastOutput[4] {};
    alignas (32) double startFeedback[4] {}, endFeedback[4] {};
    alignas (32) double feedbackHighPassState[4] {}, feedbackHighPassCoef[4] {};
    double compensationB = 0.0, compensationD = 0.0;
    DriftGenerator drift;
    double driftDepth = 0.0;

    // output saturator, high shelf and DC blocker
    alignas (16) double outLevel[2] {}, outSmootherCoef[2] {}, outSmoother[2] {}, outSlope[2] {}, outStep[2] {};
    alignas (16) double outState[2] {};
    /** 1 / outSmoother as of the smoother's last move (1 / 0 before it has moved). */
    alignas (16) double outInverseSmoother[2] { HUGE_VAL, HUGE_VAL };
    alignas (16) double highShelfState[2] {}, highShelfCoef[2] {}, highShelfAmount[2] {};
    alignas (16) double dcBlockerState[2] {}, dcBlockerCoef[2] {};

    // readouts
    alignas (16) double networkOutput[2] {}, finalOutput[2] {};
    double gain = 0.0;
    /** 10^(0.54/20) */
    double outputScale = 1.0641430182243148;
};
