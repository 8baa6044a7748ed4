#pragma once

#include "dsp/Biquad.h"

/** One variable-mu gain cell with its envelope detector. The detector is fed from outside (the
    network hands it the stage's previous output), so the stage compresses by feedback. */
struct VariMuStage
{
    double sampleRate = 44100.0;
    double fixedAttackCoef = 0.0;
    double fixedReleaseCoef = 0.0;
    double attackCoef = 0.9775794263120444;
    double releaseCoef = 0.9998488398532837;
    double attackAtNoReduction = 1.4285714285714286;
    double attackAtFullReduction = 0.7;
    double releaseAtNoReduction = 214.2857142857143;
    double releaseAtFullReduction = 105.0;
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

    /** The cell's design, the same for every stage: mu = muScale envelope + restingMu; the
        triode constants KP and KVB; the share of the previous output fed to the grid and the
        grid's bias; the factor on the cell gain before it is measured for the times. */
    static constexpr double muScale = 1280.0;
    static constexpr double kp = 464.0, kvb = 179.0;
    static constexpr double gridFeedback = 0.14, gridBias = 0.1;
    static constexpr double reductionWeight = 0.6;

    /** mu with the envelope at rest, and its upper limit. */
    static constexpr double restingMu = 0.67, largestMu = 2000.0;

    /** The gain taken for a plate signal too small to measure it from. */
    static constexpr double silentCellGain = 2.325581395;

    /** ln (exp (arg) + 1), the cell's softplus, as written wherever the exponential is finite;
        beyond that arg itself, which equals it to double precision there, so a huge input cannot
        turn into inf * 0. */
    static double cellCurve (double arg) noexcept;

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
