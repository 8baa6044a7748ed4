#include "dsp/OutputSaturator.h"

#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/Shaping.h"

#include <cmath>

namespace
{
/** The saturator's arithmetic as the model states it. */
struct ModelOutputArithmetic
{
    static double sidedCurve (bool positive, double r, double soft) noexcept { return ::sidedCurve (positive, r, soft); }

    static double overSmoothed (double value, double sm, double) noexcept { return value / sm; }
};
} // namespace

void OutputSaturator::setup (double sampleRate, double saturationDrive, double compressDrive) noexcept
{
    level = std::exp ((((50.0 * saturationDrive - 90.0) + compressDrive) - 11.0) * Model::dbToExponent);
    slope = 1.0 / std::tan (Model::twoPi * 20.0 / sampleRate);
    step = 1.0 / slope;
    smootherCoefficient = OnePoleFilter::coefficientFor (sampleRate, Model::rc1Hz);
}

double OutputSaturator::process (double x) noexcept
{
    return saturateOutput (*this, x, ModelOutputArithmetic {});
}

bool OutputSaturator::isFinite() const noexcept
{
#define ZOLQJR_FINITE(name, initial) &&std::isfinite (name)
    return true ZOLQJR_OUTPUT_SATURATOR_MEMBERS (ZOLQJR_FINITE, ZOLQJR_FINITE);
#undef ZOLQJR_FINITE
}
