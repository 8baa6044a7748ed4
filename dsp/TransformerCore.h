#pragma once

#include "dsp/OnePoleFilter.h"

/** Transformer core: a leaky flux integral whose saturation lowers the gain, mostly at low
    frequencies and high levels; unsaturated, the stage passes its input unchanged. */
struct TransformerCore
{
    OnePoleFilter driveSmoother;
    double drive = 0.0031622776601687415;
    double flux = 0.0;
    double leak = 0.0;
    double permeabilityAverage = 0.0;
    double correction = 0.0;

    /** curveShape is pow (saturationDrive, 0.4), compressDrive is 6 h * 1.6. */
    void setup (double sampleRate, double curveShape, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
