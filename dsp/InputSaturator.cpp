/*
 * Turns the model's settings into the saturator's coefficients and runs saturateInput on plain
 * doubles, with direct divisions. The set-up writes only the design and the sample rate, so the
 * smoothed level, the peak and both trackers carry over a change.
 */
#include "dsp/InputSaturator.h"

#include "dsp/FiniteCheck.h"
#include "dsp/MemberGroup.h"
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
    design.drive = 8.0;
    design.outScale = 0.125;
    sampleRate = newSampleRate;
    design.lowCoef = 1.0 - std::exp (-Model::twoPi / sampleRate);
    design.trackCoef = 1.0 - std::exp (-(Model::twoPi * 25.0) / sampleRate);
    // 100 ms, with 0.1 as single precision
    design.peakRelease = std::exp (-1.0 / (sampleRate * 0.10000000474974513));
    // The sum is in decibels: curveShape 1 and compressDrive 0 give 65 - 62 + 0 - 6 = -3.
    design.level = std::exp ((((65.0 * curveShape - 62.0) + compressDrive) - 6.0) * Model::dbToExponent);
    design.smootherCoefficient = OnePoleFilter::coefficientFor (sampleRate, Model::rc15Hz);
}

double InputSaturator::process (double x) noexcept
{
    return saturateInput (design, signal, x, ModelInputArithmetic {});
}

bool InputSaturator::isFinite() const noexcept
{
    // Each struct is scanned as an array of doubles; a tracker that turns NaN stays NaN, since
    // each update builds on its old value.
    return allFinite (membersOf<const double> (design), membersIn<double, decltype (design)>())
           && allFinite (membersOf<const double> (signal), membersIn<double, decltype (signal)>());
}
