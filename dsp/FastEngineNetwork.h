#pragma once

// The stage network of the fast engine's kernels, in pieces that a frame runs in order and a
// block runs skewed (see FastEngineFrame.h). Internal linkage for the reason LaneVector.h gives.

#include "dsp/FastEngineArithmetic.h"
#include "dsp/FastEngineState.h"
#include "dsp/ModelConstants.h"
#include "dsp/StageNetwork.h"
#include "dsp/VariMuStage.h"
#include "dsp/FastFunctions.h"

#include <type_traits>

namespace
{
/** Network lanes: both channels of two stages in stereo, the left channel of two in mono. */
template <int numChannels>
using NetworkLanes = std::conditional_t<numChannels == 2, Double4, Double2>;

template <int numChannels>
inline NetworkLanes<numChannels> loadNetwork (const double* p) noexcept
{
    if constexpr (numChannels == 2)
        return lanes::load<Double4> (p);
    else
        return Double2 { p[0], p[2] };
}

template <int numChannels>
inline void storeNetwork (double* p, NetworkLanes<numChannels> v) noexcept
{
    if constexpr (numChannels == 2)
    {
        lanes::store (p, v);
    }
    else
    {
        p[0] = v[0];
        p[2] = v[1];
    }
}

/** The left channel's lanes [X, Y] of a lane set [X left, X right, Y left, Y right], or in mono
    the lanes themselves. */
template <typename V>
inline Double2 leftLanes (V lanes) noexcept
{
    if constexpr (lanesOf<V> == 4)
        return __builtin_shufflevector (lanes, lanes, 0, 2);
    else
        return lanes;
}

/** The left channel's stage C and D lanes of a frame's chain starts and chain ends, taken
    straight from both lane sets. */
template <int numChannels>
inline Double2 secondChainLanes (NetworkLanes<numChannels> starts, NetworkLanes<numChannels> ends) noexcept
{
    if constexpr (numChannels == 2)
        return __builtin_shufflevector (starts, ends, 2, 6);
    else
        return __builtin_shufflevector (starts, ends, 1, 3);
}

/** What the left detectors hear of a lane set: the mean of both channels in linked stereo. */
template <int numChannels>
inline Double2 heardByDetectors (NetworkLanes<numChannels> perChannel) noexcept
{
    if constexpr (numChannels == 2)
        return linkedFeedback (leftLanes (perChannel), __builtin_shufflevector (perChannel, perChannel, 1, 3));
    else
        return perChannel;
}

/** Stage A and C feedback, through its high-pass. */
template <int numChannels>
inline Double2 heardByStartDetectors (FastEngineState& s) noexcept
{
    using Lanes = NetworkLanes<numChannels>;
    const Lanes feedback = loadNetwork<numChannels> (s.startFeedback);
    Lanes state = loadNetwork<numChannels> (s.feedbackHighPassState);
    const Lanes heard = FastStageArithmetic<Lanes>::highPassed (feedback, state,
                                                                loadNetwork<numChannels> (s.feedbackHighPassCoef));
    storeNetwork<numChannels> (s.feedbackHighPassState, state);
    return heardByDetectors<numChannels> (heard);
}

template <int numChannels>
inline Double2 heardByEndDetectors (const FastEngineState& s) noexcept
{
    return heardByDetectors<numChannels> (loadNetwork<numChannels> (s.endFeedback));
}

/** Left-stage detectors at lanes offset... of the per-stage arrays: the detector's low-pass of
    what they hear, rectified, the envelope step, and mu limited to its range (VariMuStage::detect,
    with the steps of FastStageArithmetic). */
template <typename V, int offset>
inline V detect (FastEngineState& s, V heard) noexcept
{
    V envelope = lanes::load<V> (s.envelope + offset);
    FastStageArithmetic<V, offset> arithmetic { s };
    const V t = arithmetic.detectorFilter (lanes::magnitude (heard));
    const V mu = lanes::limit (arithmetic.followEnvelope (envelope, t), VariMuStage::restingMu, VariMuStage::largestMu);
    lanes::store (s.envelope + offset, envelope);
    return mu;
}

/** The gain cells of one lane set (last is each cell's previous output): their output, and the
    argument of their softplus with its decay, from which the time update measures the reduction. */
template <typename V>
struct CellOutput
{
    V out, arg, decay;
};

/** softplus (kp (grid / sqrt (plate^2 + kvb) + 1 / mu)) plate / kp, with the grid from each cell's
    previous output (VariMuStage::amplify, with the steps of FastStageArithmetic). */
template <typename V>
inline CellOutput<V> amplify (FastEngineState& s, V plate, V mu, V last) noexcept
{
    FastStageArithmetic<V> arithmetic { s };
    const V grid = lanes::limit (last * s.gridFeedback, -19.5, 19.5) + s.gridBias;
    const V arg = arithmetic.cellArgument (grid, lanes::squareRoot (plate * plate + s.kvb), mu);
    const V out = arithmetic.cellCurve (arg) * arithmetic.overKp (plate);
    return { out, arithmetic.arg, arithmetic.decay };
}

/** The programme-dependent attack and release of left stages at lanes offset... from this
    frame's reduction: their envelope steps (see timeStep). */
template <typename V, int offset>
inline void updateTimes (FastEngineState& s, V plate, V arg, V decay) noexcept
{
    using M = MaskOf<V>;
    using Arithmetic = FastStageArithmetic<V>;
    const V g = Arithmetic::reductionShare (s, plate, arg, decay);
    lanes::store (s.lastReductionShare + offset, g);

    if (s.anyProgressiveRelease)
    {
        const V u = Arithmetic::inverseTime (g, lanes::load<V> (s.releaseSlope + offset),
                                             lanes::load<V> (s.releaseOffset + offset));
        const M progressive = (M) lanes::load<V> (s.progressiveReleaseMask + offset);
        const V step = lanes::timeStep (u, lanes::releaseStepFit, lanes::allLanes<V> (false));
        lanes::store (s.releaseStep + offset,
                      lanes::select<V> (progressive, step, lanes::load<V> (s.releaseStep + offset)));
    }

    if (s.anyProgressiveAttack)
    {
        const V u = Arithmetic::inverseTime (g, lanes::load<V> (s.attackSlope + offset),
                                             lanes::load<V> (s.attackOffset + offset));
        const M progressive = (M) lanes::load<V> (s.progressiveAttackMask + offset);
        const V step = lanes::timeStep (u, lanes::attackStepFit, lanes::allLanes<V> (true));
        lanes::store (s.attackStep + offset,
                      lanes::select<V> (progressive, step, lanes::load<V> (s.attackStep + offset)));
    }
}

/** The polynomials of updateSecondChainTimes' lanes: two attacks' steps, then two releases'. */
struct SecondChainFit
{
    constexpr SecondChainFit() noexcept
    {
        for (int i = 0; i < 8; ++i)
        {
            const double attack = lanes::attackStepFit[i], release = lanes::releaseStepFit[i];
            coefficients[i] = Double4 { attack, attack, release, release };
        }
    }

    Double4 coefficients[8] {};
};

constexpr SecondChainFit secondChainFit;

/** updateTimes over all four stages for timings where only stages C and D (lanes 1 and 3)
    have programme-dependent times, attack and release both: plate, arg and decay hold those two
    stages only, and their attacks and releases share one vector. */
inline void updateSecondChainTimes (FastEngineState& s, Double2 plate, Double2 arg, Double2 decay) noexcept
{
    const Double2 g = FastStageArithmetic<Double2>::reductionShare (s, plate, arg, decay);
    const Double4 u = FastStageArithmetic<Double4>::inverseTime (
        lanes::join (g, g), lanes::load<Double4> (s.secondChainSlope), lanes::load<Double4> (s.secondChainOffset));
    const Double4 steps = lanes::timeStep (u, secondChainFit.coefficients, MaskOf<Double4> { -1, -1, 0, 0 });

    for (int i = 0; i < 2; ++i)
    {
        const int lane = 2 * i + 1;
        s.lastReductionShare[lane] = g[i];
        s.attackStep[lane] = steps[i];
        s.releaseStep[lane] = steps[2 + i];
    }
}

inline bool updatesTimes (const FastEngineState& s) noexcept
{
    return s.anyProgressiveAttack || s.anyProgressiveRelease;
}

/** A chain start's work on a frame's plates and outputs, per channel lane. */
template <int numChannels>
struct ChainLanes
{
    NetworkLanes<numChannels> plate, out, arg, decay;
};

/** Stages A and C of both channels: their plate signals, mu over the channels' lanes, and the
    storing of their outputs as feedback, with the drift on what stage A's detector hears. */
template <int numChannels>
inline NetworkLanes<numChannels> startPlates (const FastEngineState& s, Double2 x) noexcept
{
    if constexpr (numChannels == 2)
        return firstStagePlate (__builtin_shufflevector (x, x, 0, 1, 0, 1),
                                loadNetwork<numChannels> (s.startInputGain));
    else
        return firstStagePlate (__builtin_shufflevector (x, x, 0, 0), loadNetwork<numChannels> (s.startInputGain));
}

template <int numChannels>
inline NetworkLanes<numChannels> spread (Double2 mu) noexcept
{
    if constexpr (numChannels == 2)
        return __builtin_shufflevector (mu, mu, 0, 0, 1, 1);
    else
        return mu;
}

template <int numChannels>
inline void keepStarts (FastEngineState& s, NetworkLanes<numChannels> out) noexcept
{
    const double drift = s.drift.advance();
    const double scaleA = driftScale (drift, s.driftDepth);
    NetworkLanes<numChannels> feedbackScale;

    if constexpr (numChannels == 2)
        feedbackScale = Double4 { scaleA, scaleA, 1.0, 1.0 };
    else
        feedbackScale = Double2 { scaleA, 1.0 };

    storeNetwork<numChannels> (s.startLastOutput, out);
    storeNetwork<numChannels> (s.startFeedback, out * feedbackScale);
    s.advancedSinceSetup = true;
}

/** Stages B and D of both channels, fed by the chain starts' outputs. */
template <int numChannels>
inline NetworkLanes<numChannels> endPlates (const FastEngineState& s, NetworkLanes<numChannels> startOut) noexcept
{
    return secondStagePlate (startOut, loadNetwork<numChannels> (s.endCompensation),
                             loadNetwork<numChannels> (s.endInputGain));
}

template <int numChannels>
inline void keepEnds (FastEngineState& s, NetworkLanes<numChannels> out) noexcept
{
    storeNetwork<numChannels> (s.endLastOutput, out);
    storeNetwork<numChannels> (s.endFeedback, out);
}

template <int numChannels>
inline ChainLanes<numChannels> amplifyStarts (FastEngineState& s, Double2 x, Double2 mu) noexcept
{
    const auto plate = startPlates<numChannels> (s, x);
    const auto cells = amplify (s, plate, spread<numChannels> (mu), loadNetwork<numChannels> (s.startLastOutput));
    keepStarts<numChannels> (s, cells.out);
    return { plate, cells.out, cells.arg, cells.decay };
}

template <int numChannels>
inline ChainLanes<numChannels> amplifyEnds (FastEngineState& s, NetworkLanes<numChannels> startOut, Double2 mu) noexcept
{
    const auto plate = endPlates<numChannels> (s, startOut);
    const auto cells = amplify (s, plate, spread<numChannels> (mu), loadNetwork<numChannels> (s.endLastOutput));
    keepEnds<numChannels> (s, cells.out);
    return { plate, cells.out, cells.arg, cells.decay };
}

/** The network output per channel and the gain readout of a frame from its chain ends. */
template <int numChannels>
inline void finishNetwork (FastEngineState& s, Double2 x, NetworkLanes<numChannels> endOut) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double b = endOut[numChannels == 2 ? ch : 0];
        const double d = endOut[numChannels == 2 ? 2 + ch : 1];
        s.networkOutput[ch] = mixChains (b, s.compensationB, d, s.compensationD);
    }

    s.gain = networkGain (x, s.networkOutput, numChannels);
}

constexpr int startLanes = 0, endLanes = 2;

/** The chain starts of one frame: detectors, gain cells and time updates of stages A and C. */
template <int numChannels>
inline ChainLanes<numChannels> runStarts (FastEngineState& s, Double2 x) noexcept
{
    const Double2 mu = detect<Double2, startLanes> (s, heardByStartDetectors<numChannels> (s));
    const auto starts = amplifyStarts<numChannels> (s, x, mu);

    if (updatesTimes (s))
        updateTimes<Double2, startLanes> (s, leftLanes (starts.plate), leftLanes (starts.arg),
                                          leftLanes (starts.decay));

    return starts;
}

/** The chain ends of one frame, after its starts. */
template <int numChannels>
inline void runEnds (FastEngineState& s, Double2 x, NetworkLanes<numChannels> startOut) noexcept
{
    const Double2 mu = detect<Double2, endLanes> (s, heardByEndDetectors<numChannels> (s));
    const auto ends = amplifyEnds<numChannels> (s, startOut, mu);

    if (updatesTimes (s))
        updateTimes<Double2, endLanes> (s, leftLanes (ends.plate), leftLanes (ends.arg), leftLanes (ends.decay));

    finishNetwork<numChannels> (s, x, ends.out);
}

/** The chain starts of frame n together with the chain ends of frame n - 1, whose starts ran in
    the previous step: the two are independent, so their detectors and time updates share
    vectors and their gain cells overlap. Returns frame n's starts. */
template <int numChannels>
inline ChainLanes<numChannels> runStartsWithPreviousEnds (FastEngineState& s, Double2 x, Double2 previousX,
                                                          NetworkLanes<numChannels> previousStartOut) noexcept
{
    const Double2 heardByStarts = heardByStartDetectors<numChannels> (s);
    const Double2 heardByEnds = heardByEndDetectors<numChannels> (s);
    const Double4 mu = detect<Double4, startLanes> (s,
                                                    __builtin_shufflevector (heardByStarts, heardByEnds, 0, 1, 2, 3));

    ChainLanes<numChannels> starts, ends;

    if constexpr (numChannels == 1)
    {
        // mono: both lane sets' gain cells fill one four-lane vector (in stereo two vectors of
        // four measure faster than one of eight)
        const auto startPlate = startPlates<numChannels> (s, x);
        const auto endPlate = endPlates<numChannels> (s, previousStartOut);
        const auto cells = amplify (s, lanes::join (startPlate, endPlate), mu,
                                    lanes::join (loadNetwork<numChannels> (s.startLastOutput),
                                                 loadNetwork<numChannels> (s.endLastOutput)));
        starts = { startPlate, lanes::lowHalf (cells.out), lanes::lowHalf (cells.arg), lanes::lowHalf (cells.decay) };
        ends = { endPlate, lanes::highHalf (cells.out), lanes::highHalf (cells.arg), lanes::highHalf (cells.decay) };
        keepStarts<numChannels> (s, starts.out);
        keepEnds<numChannels> (s, ends.out);
    }
    else
    {
        starts = amplifyStarts<numChannels> (s, x, lanes::lowHalf (mu));
        ends = amplifyEnds<numChannels> (s, previousStartOut, lanes::highHalf (mu));
    }

    if (s.onlySecondChainUpdatesTimes)
    {
        updateSecondChainTimes (s, secondChainLanes<numChannels> (starts.plate, ends.plate),
                                secondChainLanes<numChannels> (starts.arg, ends.arg),
                                secondChainLanes<numChannels> (starts.decay, ends.decay));
    }
    else if (updatesTimes (s))
    {
        const Double2 startPlate = leftLanes (starts.plate), endPlate = leftLanes (ends.plate);
        const Double2 startArg = leftLanes (starts.arg), endArg = leftLanes (ends.arg);
        const Double2 startDecay = leftLanes (starts.decay), endDecay = leftLanes (ends.decay);
        updateTimes<Double4, startLanes> (s, lanes::join (startPlate, endPlate), lanes::join (startArg, endArg),
                                          lanes::join (startDecay, endDecay));
    }

    finishNetwork<numChannels> (s, previousX, ends.out);
    return starts;
}
} // namespace
