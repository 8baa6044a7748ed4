#include "dsp/TransformerCore.h"

#include "dsp/FiniteCheck.h"
#include "dsp/ModelConstants.h"

#include <algorithm>
#include <cmath>

void TransformerCore::setup (double sampleRate, double curveShape, double compressDrive) noexcept
{
    const double driveAt44k = std::exp ((((53.0 * curveShape - 31.0) + compressDrive) - 50.0) * Model::dbToExponent) * 44100.0;
    drive = driveAt44k / sampleRate;
    leak = Model::twoPi * 140.0 / sampleRate;
    driveSmoother.setup (sampleRate, 0.0, Model::rc15Hz);
}

double TransformerCore::process (double x) noexcept
{
    const double u = driveSmoother.lowPass (drive);
    const double z = x * u;
    flux = (z - leak * flux) + flux;

    // the added and removed terms are not exact no-ops in floating point and are part of the curve
    const double w = std::min (1.0, std::abs (flux));
    const double s = std::min (1.0, ((((w * w) * (-0.5) + w) - w) + w) * 0.24);
    const double q = ((((s * s) * (-0.33333333 * s) + s) - s) + s) * 4.166666667;

    const double r = std::abs (q) > 1e-9 ? std::abs (flux) / q : 1.0;
    permeabilityAverage = 0.43 * r + (permeabilityAverage - permeabilityAverage * 0.43);
    const double m = (r - permeabilityAverage) * 0.691 + permeabilityAverage;
    correction = (1.0 / m - correction) * 0.5;

    return ((z * correction) * 3.0) / u;
}

bool TransformerCore::isFinite() const noexcept
{
    return driveSmoother.isFinite() && allFinite ({ drive, flux, permeabilityAverage, correction });
}
