/*
 * Derives the low-pass and the envelope's two coefficients for either kind of meter through one
 * shared set-up.
 */
#include "dsp/MeterBallistics.h"

#include "dsp/SampleRate.h"

#include <cmath>

void MeterBallistics::setupVuBallistics (double sampleRate) noexcept
{
    setup (sampleRate, 12.566370614359172, 1.7, 300.0, 300.0);
}

void MeterBallistics::setupGainReductionBallistics (double sampleRate) noexcept
{
    setup (sampleRate, 31.41592653589793, 1.0, 1.0, 1500.0);
}

void MeterBallistics::setup (double sampleRate, double frequencyConstant, double divisor,
                             double fallMs, double riseMs) noexcept
{
    const double rate = usableSampleRate (sampleRate);
    filter.designLowPass (rate, frequencyConstant, divisor);

    // a step reaches 99 % of its size after the given number of milliseconds
    const double samplesPerMs = 0.001 * rate;
    // The coefficient is the share of the remaining distance kept per sample: at 48 kHz, 300 ms
    // are 14400 samples, and 0.01^(1/14400) applied that often leaves 1 %.
    fallCoef = std::pow (0.01, 1.0 / (fallMs * samplesPerMs));
    riseCoef = std::pow (0.01, 1.0 / (riseMs * samplesPerMs));
}
