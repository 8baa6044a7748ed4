/*
 * Turns the sample rate and two drive amounts into the output saturator's coefficients and runs
 * its per-sample step in double precision; setup leaves the signal state alone, so a new level
 * glides in through the 1 Hz smoother.
 */
#include "dsp/OutputSaturator.h"

#include "dsp/FiniteCheck.h"
#include "dsp/MemberGroup.h"
#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/Shaping.h"

#include <cmath>

namespace
{
/** The saturator's arithmetic as the model states it. */
struct ModelOutputArithmetic
{
    static double sidedCurve (bool positive, double r, double soft) noexcept
    {
        return ::sidedCurve (positive, r, soft);
    }

    static double overSmoothed (double value, double sm, double) noexcept { return value / sm; }
};
} // namespace

void OutputSaturator::setup (double sampleRate, double saturationDrive, double compressDrive) noexcept
{
    // Decibels to gain: saturationDrive 1 with compressDrive 0 gives 50 - 90 - 11 = -51 dB, a
    // level of about 0.0028.
    design.level = std::exp ((((50.0 * saturationDrive - 90.0) + compressDrive) - 11.0) * Model::dbToExponent);
    // At 44.1 kHz the tangent is about 0.00285, so slope is about 351.
    design.slope = 1.0 / std::tan (Model::twoPi * 20.0 / sampleRate);
    design.step = 1.0 / design.slope;
    design.smootherCoefficient = OnePoleFilter::coefficientFor (sampleRate, Model::rc1Hz);
}

double OutputSaturator::process (double x) noexcept
{
    return saturateOutput (design, signal, x, ModelOutputArithmetic {});
}

bool OutputSaturator::isFinite() const noexcept
{
    return allFinite (membersOf<const double> (design), membersIn<double, decltype (design)>())
           && allFinite (membersOf<const double> (signal), membersIn<double, decltype (signal)>());
}
