#include "dsp/InputSaturator.h"

#include "tests/dsp/SaturatorSettings.h"
#include "tests/dsp/SignalAnalysis.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;

InputSaturator preparedSaturator (double h)
{
    const SaturatorSettings settings (h);
    InputSaturator saturator;
    saturator.setup (sampleRate, settings.curveShape, settings.compressDrive);
    return saturator;
}
} // namespace

TEST (InputSaturator, SmallSignalPassesAtAlmostUnityGain)
{
    for (double h : { 0.0, 1.0 })
    {
        auto saturator = preparedSaturator (h);
        const auto out = settledSineResponse ([&] (double x) { return saturator.process (x); }, 1e-4, 1000.0, sampleRate);
        // 0.36 * 2 * trim = 0.988 plus the small share the 25 Hz tracker adds at 1 kHz
        EXPECT_NEAR (amplitudeAt (out, 1000.0, sampleRate) / 1e-4, 0.99, 0.005) << h;
    }
}

TEST (InputSaturator, AsymmetricCurvesGiveEvenHarmonics)
{
    auto saturator = preparedSaturator (1.0);
    const auto out = settledSineResponse ([&] (double x) { return saturator.process (x); }, 1.0, 1000.0, sampleRate);
    // a symmetric curve would leave the second harmonic at the rounding floor (about -300 dB)
    EXPECT_GT (amplitudeAt (out, 2000.0, sampleRate) / amplitudeAt (out, 1000.0, sampleRate), 0.01);
}

TEST (InputSaturator, SilenceStaysExactlySilent)
{
    InputSaturator saturator = preparedSaturator (0.5);
    // the first sample divides by the freshly moved smoother, never by 0
    EXPECT_EQ (saturator.process (0.0), 0.0);

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (saturator.process (0.0), 0.0);
}
