#include "dsp/OutputSaturator.h"

#include "dsp/FiniteCheck.h"
#include "dsp/ModelConstants.h"
#include "dsp/Shaping.h"

#include <cmath>

void OutputSaturator::setup (double sampleRate, double saturationDrive, double compressDrive) noexcept
{
    level = std::exp ((((50.0 * saturationDrive - 90.0) + compressDrive) - 11.0) * Model::dbToExponent);
    slope = 1.0 / std::tan (Model::twoPi * 20.0 / sampleRate);
    step = 1.0 / slope;
    levelSmoother.setup (sampleRate, 0.0, Model::rc1Hz);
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
