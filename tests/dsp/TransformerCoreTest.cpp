#include "dsp/TransformerCore.h"

#include "tests/dsp/SaturatorSettings.h"
#include "tests/dsp/SignalAnalysis.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;

double sineGain (double h, double amplitude, double frequency)
{
    const SaturatorSettings settings (h);
    TransformerCore core;
    core.setup (sampleRate, settings.curveShape, settings.compressDrive);
    const auto out = settledSineResponse ([&] (double x) { return core.process (x); }, amplitude, frequency, sampleRate);
    return amplitudeAt (out, frequency, sampleRate) / amplitude;
}
} // namespace

TEST (TransformerCore, LowLevelSignalPassesUnchanged)
{
    // an unsaturated core gives r = m = 1 and a correction of 1/3; 1e-4 allows the residual flux curvature
    for (double h : { 0.0, 1.0 })
        for (double frequency : { 50.0, 1000.0 })
            EXPECT_NEAR (sineGain (h, 1e-4, frequency), 1.0, 1e-4) << h << " " << frequency;
}

TEST (TransformerCore, SaturationAttenuatesLoudLowFrequencies)
{
    // at h = 1 a full-scale 50 Hz tone drives the core well into saturation; 1 kHz hardly moves it
    EXPECT_LT (sineGain (1.0, 1.0, 50.0), 0.8);
    EXPECT_GT (sineGain (1.0, 1.0, 1000.0), 0.95);
    EXPECT_GT (sineGain (0.0, 1.0, 50.0), 0.99);
}

TEST (TransformerCore, SilenceGivesExactlyZero)
{
    const SaturatorSettings settings (0.5);
    TransformerCore core;
    core.setup (sampleRate, settings.curveShape, settings.compressDrive);

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (core.process (0.0), 0.0);
}
