#include "dsp/VariMuStage.h"

#include "dsp/FiniteCheck.h"
#include "dsp/ModelArithmetic.h"
#include "dsp/ModelConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
double timeToCoefficient (double timeMs, double sampleRate) noexcept
{
    // a time of 0 gives exp (-inf), exactly 0
    return std::exp (-1.0 / (timeMs * Model::msToSeconds * sampleRate));
}
} // namespace

void VariMuStage::configure (double newSampleRate, double attackMs, double releaseMs, double autoReleaseMs,
                             bool newProgressiveAttack, bool newProgressiveRelease) noexcept
{
    sampleRate = newSampleRate;
    progressiveAttack = newProgressiveAttack;
    progressiveRelease = newProgressiveRelease;
    muScale = 1280.0;
    reductionWeight = 0.6;
    gridFeedback = 0.14;

    // 20 kHz, Q 0.75; at 40 kHz and below that reaches Nyquist and the design turns unstable,
    // so there the corner sits at 0.45 times the sample rate instead
    const double frequencyConstant = sampleRate > 40000.0 ? Model::twoPi * 20000.0
                                                          : Model::twoPi * 0.45 * sampleRate;
    detectorFilter.designLowPass (sampleRate, frequencyConstant, 1.5);

    fixedAttackCoef = timeToCoefficient (attackMs, sampleRate);
    fixedReleaseCoef = timeToCoefficient (releaseMs, sampleRate);

    // 1.43 and 0.7 times the attack; 0.7 attackMs is formed as (2 attackMs) 0.35, which rounds
    // differently from attackMs * 0.7, as the times were tuned
    attackAtNoReduction = attackMs * 0.5 / 0.35;
    attackAtFullReduction = (attackMs + attackMs) * 0.35;
    releaseAtNoReduction = releaseMs;
    releaseAtFullReduction = autoReleaseMs;
}

double VariMuStage::detect (double feedbackSample) noexcept
{
    attackCoef = detectorAttackCoef();
    releaseCoef = detectorReleaseCoef();
    ModelStageArithmetic arithmetic { *this };
    return detectedMu (feedbackSample, envelope, arithmetic);
}

double VariMuStage::attackWeight (double attackCoef) noexcept
{
    return (1.0 - std::cos (Model::pi * attackCoef)) * 0.5;
}

double VariMuStage::amplify (double plateSample, double mu) noexcept
{
    const double ep = plateSample;
    ModelStageArithmetic arithmetic { *this };
    const double y = cellOutput (*this, ep, mu, lastCellOutput, arithmetic);
    lastCellOutput = y;

    if (progressiveAttack || progressiveRelease)
        updateTimeCoefficients (reductionShare (std::abs (ep) > Model::silence ? std::abs (y) / std::abs (ep) : silentCellGain));

    return y;
}

double VariMuStage::reductionShare (double cellGain) const noexcept
{
    // -20 log10 of the weighted gain. The cap at 64 only guards the logarithm: the cell's gain
    // stays below 3 (grid at most 19.6 over sqrt (kvb), mu at least 0.67), so r never reaches it
    const double r = cellGain * reductionWeight;
    const double reductionDb = Model::lnToReductionDb * std::log (std::abs (std::min (r, 64.0)));
    return std::clamp (reductionDb < 0.0 ? 0.0 : std::min (reductionDb, Model::fullReductionDb) * Model::sharePerReductionDb, 0.0, 1.0);
}

void VariMuStage::updateTimeCoefficients (double reductionShare) noexcept
{
    const double attackMs = attackAtNoReduction + reductionShare * (attackAtFullReduction - attackAtNoReduction);
    const double releaseMs = releaseAtNoReduction + reductionShare * (releaseAtFullReduction - releaseAtNoReduction);
    attackCoef = timeToCoefficient (attackMs, sampleRate);
    releaseCoef = timeToCoefficient (releaseMs, sampleRate);
}

bool VariMuStage::isFinite() const noexcept
{
    return detectorFilter.isFinite() && allFinite ({ attackCoef, releaseCoef, envelope, lastCellOutput });
}
