/*
 * Designs the core and runs it sample by sample. setup has to come first, because the smoothed
 * drive starts at 0 and is divided by.
 */
#include "dsp/TransformerCore.h"

#include "dsp/ModelArithmetic.h"
#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"

#include <cmath>

void TransformerCore::setup (double sampleRate, double curveShape, double compressDrive) noexcept
{
    const double driveAt44k = std::exp ((((53.0 * curveShape - 31.0) + compressDrive) - 50.0) * Model::dbToExponent) * 44100.0;
    // Flux adds up once per sample, so doubling the rate halves both drive and leak to keep the
    // same behaviour in time.
    drive = driveAt44k / sampleRate;
    leak = Model::twoPi * 140.0 / sampleRate;
    smootherCoefficient = OnePoleFilter::coefficientFor (sampleRate, Model::rc15Hz);
}

double TransformerCore::process (double x) noexcept
{
    return saturateCore (*this, x, ModelArithmetic {});
}

bool TransformerCore::isFinite() const noexcept
{
#define ZOLQJR_FINITE(name, initial) &&std::isfinite (name)
    return true ZOLQJR_TRANSFORMER_CORE_MEMBERS (ZOLQJR_FINITE, ZOLQJR_FINITE);
#undef ZOLQJR_FINITE
}
