/*
 * Designs the saturator's level and slew limit, then runs it sample by sample. setup has to come
 * first: with the initial level of 0 the closing division would be 0 / 0.
 */
#include "dsp/OutputSaturator.h"

#include "dsp/ModelArithmetic.h"
#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"

#include <cmath>

void OutputSaturator::setup (double sampleRate, double saturationDrive, double compressDrive) noexcept
{
    // The sum is in decibels: drives of 1 and 0 give -51 dB, a level of about 0.0028.
    level = std::exp ((((50.0 * saturationDrive - 90.0) + compressDrive) - 11.0) * Model::dbToExponent);
    slope = 1.0 / std::tan (Model::twoPi * 20.0 / sampleRate);
    step = 1.0 / slope;
    smootherCoefficient = OnePoleFilter::coefficientFor (sampleRate, Model::rc1Hz);
}

double OutputSaturator::process (double x) noexcept
{
    return saturateOutput (*this, x, ModelArithmetic {});
}

bool OutputSaturator::isFinite() const noexcept
{
#define ZOLQJR_FINITE(name, initial) &&std::isfinite (name)
    return true ZOLQJR_OUTPUT_SATURATOR_MEMBERS (ZOLQJR_FINITE, ZOLQJR_FINITE);
#undef ZOLQJR_FINITE
}
