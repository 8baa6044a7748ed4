#include "dsp/OutputSaturator.h"

#include "dsp/FiniteCheck.h"
#include "dsp/Shaping.h"

#include <cmath>

void OutputSaturator::setup (double sampleRate, double saturationDrive, double compressDrive) noexcept
{
    level = std::exp ((((50.0 * saturationDrive - 90.0) + compressDrive) - 11.0) * 0.1151292546497);
    slope = 1.0 / std::tan (125.66370614359172 / sampleRate);
    step = 1.0 / slope;
    levelSmoother.setup (OnePoleFilter::smootherMode, sampleRate, 0.0, 0.15915494309189535);
}

double OutputSaturator::process (double x) noexcept
{
    const double sm = levelSmoother.lowPass (level);
    const double xs = x * sm;
    const double n = xs > 0.0 ? rationalCurve (xs) : sqrtCurve (xs);
    const double e = rationalCurve ((n - state) * slope);
    state = e * step + state;
    return state / sm;
}

bool OutputSaturator::isFinite() const noexcept
{
    return levelSmoother.isFinite() && allFinite ({ level, state });
}
