#include "dsp/VariMuStage.h"

#include "tests/dsp/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
VariMuStage configuredStage (double attackMs, double releaseMs, double autoReleaseMs, bool progressive)
{
    VariMuStage stage;
    stage.configure (44100.0, attackMs, releaseMs, autoReleaseMs, progressive, progressive);
    return stage;
}
} // namespace

TEST (VariMuStage, RaisedCosineSlowsTheAttack)
{
    auto stage = configuredStage (0.41, 110.0, 0.0, false);
    stage.detect (1.0);

    // tolerances: the last digit of the published figures
    EXPECT_NEAR (stage.attackCoef, 0.9462, 5e-5);
    // from rest, one rising sample moves the envelope by (1 - k) of the detector output
    const double k = 1.0 - stage.envelope / stage.detectorFilter.y1;
    EXPECT_NEAR (k, 0.9929, 5e-5);
}

TEST (VariMuStage, SilentPlateGivesZeroOutputAndTheNoReductionTimes)
{
    auto stage = configuredStage (0.41, 110.0, 0.0, true);
    stage.attackCoef = 0.5;
    stage.releaseCoef = 0.5;

    EXPECT_EQ (stage.amplify (0.0, 0.67), 0.0);
    // the fallback gain 2.325581395 measures as negative reduction: the times for no reduction,
    // the configured release and 0.41 ms / 0.7 = 0.586 ms of attack (25.8 samples)
    EXPECT_EQ (stage.releaseCoef, stage.fixedReleaseCoef);
    // tolerance: a time off by 0.1 % moves the coefficient by 4e-5
    EXPECT_NEAR (stage.attackCoef, 0.962025, 1e-5);
}

TEST (VariMuStage, FullReductionWithZeroReleaseTimeGivesZeroReleaseCoefficient)
{
    auto stage = configuredStage (0.41, 110.0, 0.0, true);
    // mu 2000 leaves a cell gain near 0.008, far beyond 32 dB of measured reduction
    stage.amplify (0.01, 2000.0);
    EXPECT_EQ (stage.releaseCoef, 0.0);

    // the envelope then follows a falling detector signal at once
    stage.envelope = 1.0;
    stage.detect (0.0);
    EXPECT_EQ (stage.envelope, stage.detectorFilter.y1);
}

TEST (VariMuStage, MuStaysWithinItsLimits)
{
    struct Case
    {
        double feedback;
        double minimum, maximum;
    };

    const Case cases[] = {
        { 0.0, 0.67, 0.67 },
        { 1e-4, 0.67, 2000.0 },
        { 0.5, 0.67, 2000.0 },
        { 1e30, 2000.0, 2000.0 },
    };

    for (const auto& c : cases)
    {
        auto stage = configuredStage (0.41, 110.0, 0.0, false);

        for (int i = 0; i < 4410; ++i)
        {
            const double mu = stage.detect (c.feedback);
            ASSERT_GE (mu, c.minimum) << c.feedback;
            ASSERT_LE (mu, c.maximum) << c.feedback;
        }
    }
}

TEST (VariMuStage, SmallSignalGainAtRestIsAboutOneAndAHalf)
{
    auto stage = configuredStage (2.41, 220.0, 0.0, false);
    const double ep = 1e-6;
    // ln (exp (kp (0.1 / sqrt 179 + 1 / 0.67)) + 1) / kp; 1e-5 covers ep^2 against kvb
    EXPECT_NEAR (stage.amplify (ep, 0.67) / ep, 1.50001, 1e-5);
}

TEST (VariMuStage, OverflowingExponentialGivesAFiniteOutput)
{
    auto stage = configuredStage (0.41, 110.0, 0.0, true);
    // a large previous output drives the grid to its limit: the argument exceeds 1300
    stage.lastCellOutput = 1e6;
    const double ep = 1e-3;
    const double y = stage.amplify (ep, 0.67);
    ASSERT_TRUE (std::isfinite (y));
    // ln (1 + exp (arg)) equals arg there; relative 1e-12 covers rounding
    const double arg = 464.0 * ((19.5 + 0.1) / std::sqrt (ep * ep + 179.0) + 1.0 / 0.67);
    EXPECT_NEAR (y, arg * (ep / 464.0), 1e-12 * std::abs (y));
}

TEST (VariMuStage, DetectorLowPassIsStableAtEverySampleRate)
{
    for (double sampleRate : { 22050.0, 32000.0, 40000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
    {
        VariMuStage stage;
        stage.configure (sampleRate, 0.41, 110.0, 0.0, false, false);
        const auto& f = stage.detectorFilter;

        // both poles inside the unit circle, and unity gain at DC (1e-9 dB is rounding)
        EXPECT_LT (std::abs (f.a2), 1.0) << sampleRate;
        EXPECT_LT (std::abs (f.a1), 1.0 + f.a2) << sampleRate;
        EXPECT_NEAR (responseDb (f, 0.0, sampleRate), 0.0, 1e-9) << sampleRate;

        if (sampleRate > 40000.0)
        {
            Biquad asWritten;
            asWritten.designLowPass (sampleRate, 125663.70614359173, 1.5);
            EXPECT_EQ (f.b0, asWritten.b0) << sampleRate;
            EXPECT_EQ (f.b1, asWritten.b1) << sampleRate;
            EXPECT_EQ (f.a1, asWritten.a1) << sampleRate;
            EXPECT_EQ (f.a2, asWritten.a2) << sampleRate;
        }
    }
}

TEST (VariMuStage, ConfigureTouchesNoSignalState)
{
    auto stage = configuredStage (0.41, 110.0, 0.0, true);

    for (int i = 0; i < 441; ++i)
    {
        const double mu = stage.detect (stage.lastCellOutput);
        stage.amplify (0.3, mu);
    }

    const VariMuStage before = stage;
    stage.configure (96000.0, 2.41, 220.0, 0.0, false, false);
    EXPECT_EQ (stage.envelope, before.envelope);
    EXPECT_EQ (stage.lastCellOutput, before.lastCellOutput);
    EXPECT_EQ (stage.attackCoef, before.attackCoef);
    EXPECT_EQ (stage.releaseCoef, before.releaseCoef);
    EXPECT_EQ (stage.detectorFilter.y1, before.detectorFilter.y1);
}
