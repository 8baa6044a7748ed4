#pragma once

#include "dsp/OnePoleFilter.h"

/** Asymmetric saturator behind the stage network followed by a soft slew limiter, adding
    high-frequency, high-level distortion that grows with the compression. */
struct OutputSaturator
{
    OnePoleFilter levelSmoother;
    double level = 0.0;
    double slope = 14.622360396567885;
    /** 1 / slope: about the largest change per sample the limiter lets through. */
    double step = 0.06838841150671658;
    double state = 0.0;

    /** compressDrive is 6 h * 1.6. */
    void setup (double sampleRate, double saturationDrive, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
