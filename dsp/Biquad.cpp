/*
 * Works out second-order filter coefficients from a frequency and a sample rate, already divided
 * by a0, so the per-sample step needs no division.
 */
#include "dsp/Biquad.h"

#include "dsp/FiniteCheck.h"
#include "dsp/ModelConstants.h"

#include <cmath>

void Biquad::designLowPass (double sampleRate, double frequencyConstant, double divisor) noexcept
{
    const double w = frequencyConstant / sampleRate;
    const double s = std::sin (w);
    const double co = std::cos (w);
    const double alpha = s / divisor;
    a0 = 1.0 + alpha;
    b0 = (1.0 - co) * 0.5 / a0;
    b1 = (1.0 - co) / a0;
    // The numerators add up to 2 (1 - co) / a0, as does 1 + a1 + a2, so a constant input passes at
    // unity gain.
    b2 = b0;
    a1 = -2.0 * co / a0;
    a2 = (1.0 - alpha) / a0;
}

void Biquad::designPeaking (double sampleRate, double frequency, double gainDb) noexcept
{
    const double w = frequency * Model::twoPi / sampleRate;
    const double s = std::sin (w);
    const double co = std::cos (w);
    // 1.3862943611198906 is ln 4: four octaves of bandwidth
    const double alpha = std::sinh (w * 1.3862943611198906 / s) * s;
    const double A = std::exp (gainDb * Model::dbToExponent);
    a0 = 1.0 + alpha / A;
    b0 = (1.0 + alpha * A) / a0;
    b1 = -2.0 * co / a0;
    b2 = (1.0 - alpha * A) / a0;
    a1 = -2.0 * co / a0;
    a2 = (1.0 - alpha / A) / a0;
}

// Checks the history along with the coefficients, since one bad y1 or y2 would feed back into
// later outputs.
bool Biquad::isFinite() const noexcept
{
    return allFinite ({ b0, b1, b2, a1, a2, y1, y2, x1, x2 });
}
