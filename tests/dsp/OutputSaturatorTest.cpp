#include "dsp/OutputSaturator.h"

#include "tests/dsp/SaturatorSettings.h"
#include "tests/dsp/SignalAnalysis.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;

OutputSaturator preparedSaturator (double h)
{
    const SaturatorSettings settings (h);
    OutputSaturator saturator;
    saturator.setup (sampleRate, settings.saturationDrive, settings.compressDrive);
    return saturator;
}

double gainAndSecondHarmonic (OutputSaturator saturator, double amplitude, double& secondHarmonic)
{
    const auto out = settledSineResponse ([&] (double x) { return saturator.process (x); }, amplitude, 1000.0, sampleRate);
    const double fundamental = amplitudeAt (out, 1000.0, sampleRate);
    secondHarmonic = amplitudeAt (out, 2000.0, sampleRate) / fundamental;
    return fundamental / amplitude;
}
} // namespace

TEST (OutputSaturator, NormalLevelsPassAndOnlyHugeOnesAreLimited)
{
    double secondHarmonic = 0.0;
    // R's slope near 0 is 1.0043 and S's is 1: the average gain is a little above 1
    EXPECT_NEAR (gainAndSecondHarmonic (preparedSaturator (0.0), 1.0, secondHarmonic), 1.002, 0.001);
    // the stage works at -70 dB at h = 1: full scale passes, a level of 10^4 is slew-limited
    EXPECT_NEAR (gainAndSecondHarmonic (preparedSaturator (1.0), 1.0, secondHarmonic), 1.002, 0.001);
    EXPECT_LT (gainAndSecondHarmonic (preparedSaturator (1.0), 1e4, secondHarmonic), 0.1);
}

TEST (OutputSaturator, AsymmetricCurvesGiveEvenHarmonics)
{
    double secondHarmonic = 0.0;
    gainAndSecondHarmonic (preparedSaturator (1.0), 0.5, secondHarmonic);
    // the slope difference of the two curves alone gives about -61 dB; symmetric would be ~-300 dB
    EXPECT_GT (secondHarmonic, 1e-4);
}

TEST (OutputSaturator, SilenceStaysExactlySilent)
{
    auto saturator = preparedSaturator (0.5);

    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (saturator.process (0.0), 0.0);
}
