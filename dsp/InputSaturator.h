#pragma once

#include "dsp/OnePoleFilter.h"

/** Asymmetric saturator in front of the stage network. Two trackers follow the first curve's
    output and feed back into the curves, so the transfer depends on the recent programme. */
struct InputSaturator
{
    OnePoleFilter levelSmoother;
    double drive = 1.0;
    double outScale = 0.0;
    double sampleRate = 44100.0;
    /** 10^(2.75/20) */
    double trim = 1.3724609610075533;
    double level = 0.15848931924611714;
    double lowCoef = 0.0035;
    double trackCoef = 0.007;
    double peak = 0.0;
    double peakRelease = 0.9996457543866054;
    double lowState = 0.0;
    double trackState = 0.0;

    /** curveShape is pow (saturationDrive, 0.4), compressDrive is 6 h * 1.6. */
    void setup (double newSampleRate, double curveShape, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
