#include "dsp/TransformerCore.h"

#include "dsp/FiniteCheck.h"
#include "dsp/MemberGroup.h"
#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"

#include <cmath>

namespace
{
/** The core's arithmetic as the model states it: a quotient per division. */
struct ModelCoreArithmetic
{
    /** The core ratio r = rn / rd and 1 / m for the average that r moves the old one to. */
    static LanePair<double> coreRatio (double rn, double rd, double oldAverage) noexcept
    {
        const double r = rn / rd;
        return { r, 1.0 / permeabilityMix (r, nextPermeabilityAverage (r, oldAverage)) };
    }

    /** The core's output over its drive: driven is the output computed from the driven signal. */
    static double undrive (double driven, double, double drive) noexcept { return driven / drive; }
};
} // namespace

void TransformerCore::setup (double sampleRate, double curveShape, double compressDrive) noexcept
{
    const double driveDb = ((53.0 * curveShape - 31.0) + compressDrive) - 50.0;
    const double driveAt44k = std::exp (driveDb * Model::dbToExponent) * 44100.0;
    design.drive = driveAt44k / sampleRate;
    design.leak = Model::twoPi * 140.0 / sampleRate;
    design.smootherCoefficient = OnePoleFilter::coefficientFor (sampleRate, Model::rc15Hz);
}

double TransformerCore::process (double x) noexcept
{
    return saturateCore (design, signal, x, ModelCoreArithmetic {});
}

bool TransformerCore::isFinite() const noexcept
{
    return allFinite (membersOf<const double> (design), membersIn<double, decltype (design)>())
           && allFinite (membersOf<const double> (signal), membersIn<double, decltype (signal)>());
}
