#pragma once

#include "dsp/Biquad.h"
#include "dsp/Lanes.h"

/** One variable-mu gain cell with its envelope detector. The detector is fed from outside (the
    network hands it the stage's previous output), so the stage compresses by feedback. */
struct VariMuStage
{
    double sampleRate = 44100.0;
    double fixedAttackCoef = 0.0;
    double fixedReleaseCoef = 0.0;
    double attackCoef = 0.9775794263120444;
    double releaseCoef = 0.9998488398532837;
    double muScale = 1280.0;
    double reductionWeight = 1.0;
    double attackAtNoReduction = 1.4285714285714286;
    double attackAtFullReduction = 0.7;
    double releaseAtNoReduction = 214.2857142857143;
    double releaseAtFullReduction = 105.0;
    double gridFeedback = -0.05;
    double kp = 464.0;
    double gridBias = 0.1;
    double kvb = 179.0;
    double envelope = 0.0;
    double lastCellOutput = 0.0;
    bool progressiveAttack = true;
    bool progressiveRelease = true;
    Biquad detectorFilter { 0.46416616694303553, 0.9283323338860711, 0.46416616694303553,
                            2.1087796304960715, 0.9082488299685885, -0.05158416219644634 };

    /** Times in milliseconds; a progressive time moves from its no-reduction value towards its
        full-reduction value as the measured reduction grows. Touches no signal state. */
    void configure (double newSampleRate, double attackMs, double releaseMs, double autoReleaseMs,
                    bool newProgressiveAttack, bool newProgressiveRelease) noexcept;

    /** The coefficients the detector runs with: a fixed time's in place of the stored one. */
    double detectorAttackCoef() const noexcept { return progressiveAttack ? attackCoef : fixedAttackCoef; }
    double detectorReleaseCoef() const noexcept { return progressiveRelease ? releaseCoef : fixedReleaseCoef; }

    /** Advances the detector by one sample and returns mu (0.67 to 2000). */
    double detect (double feedbackSample) noexcept;

    /** Runs the gain cell on the plate signal with the given mu. */
    double amplify (double plateSample, double mu) noexcept;

    /** mu with the envelope at rest, and its upper limit. */
    static constexpr double restingMu = 0.67, largestMu = 2000.0;

    /** The gain taken for a plate signal too small to measure it from. */
    static constexpr double silentCellGain = 2.325581395;

    /** The raised-cosine weight with which a rising envelope keeps its old value: slower than
        the attack coefficient alone would make the rise. */
    static double attackWeight (double attackCoef) noexcept;

    /** The reduction share g (0 none, 1 full, from 32 dB on) that a cell gain gives. */
    double reductionShare (double cellGain) const noexcept;

    /** Sets the attack and release coefficients for a reduction share g (0 none, 1 full, from
        32 dB on), as a stage with a progressive time does after every sample. */
    void updateTimeCoefficients (double reductionShare) noexcept;

    bool isFinite() const noexcept;
};

namespace
{
/** The cell's grid voltage on any lane type: a share of its previous output, limited, plus a
    bias, so the cell's transfer is asymmetric and depends on its recent output. */
template <typename V>
inline V gridVoltage (V lastCellOutput, double gridFeedback, double gridBias) noexcept
{
    return clampLanes (lastCellOutput * gridFeedback, -19.5, 19.5) + gridBias;
}

/** mu limited to its range, on any lane type. */
template <typename V>
inline V limitedMu (V mu) noexcept
{
    return clampLanes (mu, VariMuStage::restingMu, VariMuStage::largestMu);
}

/** One step of a stage's detector on any lane type: what it hears, rectified, through the
    detector's low-pass t; the envelope follows t, rising with the attack and falling with the
    release, and sets mu = envelope muScale + restingMu. arithmetic supplies the filter step and
    the envelope's step with its mu (ModelArithmetic.h for the model itself). */
template <typename V, typename Arithmetic>
inline V detectedMu (V heard, V& envelope, Arithmetic& arithmetic) noexcept
{
    const V t = arithmetic.detectorFilter (absolute (heard));
    return limitedMu (arithmetic.followEnvelope (envelope, t));
}

/** The gain cell on any lane type: softplus (kp (grid / sqrt (plate^2 + kvb) + 1 / mu)) plate / kp,
    with the grid voltage from the cell's previous output. design holds kp, kvb and the grid's
    feedback and bias; arithmetic supplies the argument, the softplus and the scale plate / kp. */
template <typename Design, typename V, typename Arithmetic>
inline V cellOutput (const Design& design, V plate, V mu, V lastCellOutput, Arithmetic& arithmetic) noexcept
{
    const V grid = gridVoltage (lastCellOutput, design.gridFeedback, design.gridBias);
    const V arg = arithmetic.cellArgument (grid, squareRoot (plate * plate + design.kvb), mu);
    return arithmetic.cellCurve (arg) * arithmetic.overKp (plate);
}
} // namespace
