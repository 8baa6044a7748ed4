#include "dsp/InputSaturator.h"

#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/Shaping.h"

#include <cmath>

namespace
{
/** The saturator's arithmetic as the model states it: each curve on its own side, a quotient
    per division. */
struct ModelInputArithmetic
{
    static LanePair<double> sidedCurves (bool positive, double rA, double softA, double rB, double softB) noexcept
    {
        return { sidedCurve (positive, rA, softA), sidedCurve (positive, rB, softB) };
    }

    static double overSmoothed (double value, double sm, double) noexcept { return value / sm; }
};
} // namespace

void InputSaturator::setup (double newSampleRate, double curveShape, double compressDrive) noexcept
{
    drive = 8.0;
    outScale = 0.125;
    sampleRate = newSampleRate;
    lowCoef = 1.0 - std::exp (-Model::twoPi / sampleRate);
    trackCoef = 1.0 - std::exp (-(Model::twoPi * 25.0) / sampleRate);
    // 100 ms, with 0.1 as single precision
    peakRelease = std::exp (-1.0 / (sampleRate * 0.10000000474974513));
    level = std::exp ((((65.0 * curveShape - 62.0) + compressDrive) - 6.0) * Model::dbToExponent);
    smootherCoefficient = OnePoleFilter::coefficientFor (sampleRate, Model::rc15Hz);
}

double InputSaturator::process (double x) noexcept
{
    return saturateInput (*this, x, ModelInputArithmetic {});
}

bool InputSaturator::isFinite() const noexcept
{
#define ZOLQJR_FINITE(name, initial) &&std::isfinite (name)
    return true ZOLQJR_INPUT_SATURATOR_MEMBERS (ZOLQJR_FINITE, ZOLQJR_FINITE);
#undef ZOLQJR_FINITE
}
