#include "dsp/VariMuStage.h"

#include "dsp/FiniteCheck.h"
#include "dsp/ModelConstants.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Longer times give values nearer 1: 1 ms at 44.1 kHz gives about 0.9776.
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
    const double t = detectorFilter.process (std::abs (feedbackSample));

    // a rising envelope keeps the attack's raised-cosine weight of its old value, a falling one
    // moves towards t by the release coefficient
    if (t > envelope)
    {
        const double k = attackWeight (attackCoef);
        envelope = t * (1.0 - k) + envelope * k;
    }
    else
    {
        envelope = t + (envelope - t) * releaseCoef;
    }

    return std::clamp (envelope * muScale + restingMu, restingMu, largestMu);
}

double VariMuStage::cellCurve (double arg) noexcept
{
    const double e = std::exp (arg);
    return e < std::numeric_limits<double>::infinity() ? std::log (e + 1.0) : arg;
}

double VariMuStage::attackWeight (double attackCoef) noexcept
{
    // Maps 0 to 0 and 1 to 1, while 0.9 becomes about 0.976.
    return (1.0 - std::cos (Model::pi * attackCoef)) * 0.5;
}

double VariMuStage::amplify (double plateSample, double mu) noexcept
{
    const double ep = plateSample;

    // the grid hears a share of the previous output, limited, plus a bias: the cell's transfer
    // is asymmetric and depends on its recent output
    const double grid = std::clamp (lastCellOutput * gridFeedback, -19.5, 19.5) + gridBias;
    const double arg = kp * (grid / std::sqrt (ep * ep + kvb) + 1.0 / mu);
    const double y = cellCurve (arg) * (ep / kp);
    lastCellOutput = y;

    if (progressiveAttack || progressiveRelease)
        updateTimeCoefficients (reductionShare (std::abs (ep) > Model::silence ? std::abs (y) / std::abs (ep)
                                                                               : silentCellGain));

    return y;
}

double VariMuStage::reductionShare (double cellGain) const noexcept
{
    // -20 log10 of the weighted gain. The cap at 64 only guards the logarithm: the cell's gain
    // stays below 3 (grid at most 19.6 over sqrt (kvb), mu at least 0.67), so r never reaches it
    const double r = cellGain * reductionWeight;
    const double reductionDb = Model::lnToReductionDb * std::log (std::abs (std::min (r, 64.0)));
    const double cappedDb = std::min (reductionDb, Model::fullReductionDb);
    const double share = reductionDb < 0.0 ? 0.0 : cappedDb * Model::sharePerReductionDb;
    return std::clamp (share, 0.0, 1.0);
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
