#include "dsp/InputSaturator.h"

#include "dsp/FiniteCheck.h"
#include "dsp/ModelConstants.h"
#include "dsp/Shaping.h"

#include <algorithm>
#include <cmath>

void InputSaturator::setup (double newSampleRate, double curveShape, double compressDrive) noexcept
{
    drive = 8.0;
    outScale = 0.125;
    sampleRate = newSampleRate;
    lowCoef = 1.0 - std::exp (-Model::twoPi / sampleRate);
    trackCoef = 1.0 - std::exp (-(Model::twoPi * 25.0) / sampleRate);
    peakRelease = std::exp (-1.0 / (sampleRate * 0.10000000474974513));
    level = std::exp ((((65.0 * curveShape - 62.0) + compressDrive) - 6.0) * Model::dbToExponent);
    levelSmoother.setup (sampleRate, 0.0, Model::rc15Hz);
}

double InputSaturator::process (double x) noexcept
{
    // the smoother moves before it divides, so it is never 0 here
    const double sm = levelSmoother.lowPass (level);
    const double xs = x * sm;

    const double a = std::abs (xs);
    peak = a > peak ? a : a + (peak - a) * peakRelease;

    const double k = std::min (1.0, (peak * trackCoef) * 100.0 + trackCoef);

    // the side of each curve follows the scaled input, not the curve's own argument
    const double d = xs - lowState;
    const double curveA = xs > 0.0 ? outScale * rationalCurve (d * drive) : sqrtCurve (d);
    lowState = lowState + (curveA - lowState) * lowCoef;

    const double u = xs + trackState;
    const double curveB = xs > 0.0 ? rationalCurve (u) : sqrtCurve (u);
    trackState = trackState + (curveA - trackState) * k;

    return (curveB + curveA) * 0.36 / sm * trim;
}

bool InputSaturator::isFinite() const noexcept
{
    return levelSmoother.isFinite() && allFinite ({ level, peak, lowState, trackState });
}
