#pragma once

#include <cmath>

/** The set-up quantities the engine derives from the normalised COMPRESS value h. */
struct SaturatorSettings
{
    explicit SaturatorSettings (double h)
        : saturationDrive (0.4 * h + 0.01),
          curveShape (std::pow (saturationDrive, 0.4)),
          compressDrive ((6.0 * h) * 1.6)
    {
    }

    double saturationDrive, curveShape, compressDrive;
};
