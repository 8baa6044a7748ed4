#include "dsp/Biquad.h"

#include "tests/dsp/SignalAnalysis.h"

#include <gtest/gtest.h>

TEST (Biquad, LowPassHasUnityDcGainAndQAtItsCorner)
{
    Biquad f;
    f.designLowPass (48000.0, twoPi * 1000.0, 1.5);
    // a design with Q 0.75 has 0.75 (-2.5 dB) at its corner; 1e-9 dB is rounding
    EXPECT_NEAR (responseDb (f, 0.0, 48000.0), 0.0, 1e-9);
    EXPECT_NEAR (responseDb (f, 1000.0, 48000.0), 20.0 * std::log10 (0.75), 1e-9);
    EXPECT_EQ (f.b2, f.b0);
    EXPECT_EQ (f.a0, 1.0 + std::sin (twoPi * 1000.0 / 48000.0) / 1.5);
}

TEST (Biquad, PeakingBoostsTwiceTheGainAtItsCentre)
{
    Biquad f;
    f.designPeaking (48000.0, 2500.0, 0.5);
    EXPECT_NEAR (responseDb (f, 2500.0, 48000.0), 1.0, 1e-9);
    // four octaves wide: little is left far below and far above
    EXPECT_NEAR (responseDb (f, 10.0, 48000.0), 0.0, 0.01);
    EXPECT_LT (responseDb (f, 300.0, 48000.0), 0.5);
}

TEST (Biquad, DesignKeepsTheState)
{
    Biquad f;
    f.designLowPass (44100.0, twoPi * 100.0, 1.0);

    for (int i = 0; i < 50; ++i)
        f.process (1.0);

    const Biquad before = f;
    f.designLowPass (96000.0, twoPi * 200.0, 1.0);
    EXPECT_EQ (f.x1, before.x1);
    EXPECT_EQ (f.x2, before.x2);
    EXPECT_EQ (f.y1, before.y1);
    EXPECT_EQ (f.y2, before.y2);
    EXPECT_NE (f.b0, before.b0);
}
