#include "dsp/MeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;

double feed (MeterBallistics& meter, double v, double seconds)
{
    for (int i = 0; i < static_cast<int> (seconds * sampleRate); ++i)
        meter.process (v);

    return meter.envelope;
}
} // namespace

TEST (MeterBallistics, VuReadingSettlesOnASteadyLevel)
{
    MeterBallistics meter;
    meter.setupVuBallistics (sampleRate);
    // -18 dBFS, the VU reference; 1e-9 leaves room for the settling tail only
    EXPECT_NEAR (feed (meter, 0.12589254117941673, 10.0), 0.12589254117941673, 1e-9);
    EXPECT_EQ (meter.fallCoef, meter.riseCoef);
}

TEST (MeterBallistics, GainReductionFallsFastAndRecoversSlowly)
{
    MeterBallistics meter;
    meter.setupGainReductionBallistics (sampleRate);
    feed (meter, 0.65, 5.0);

    // falling follows the 5 Hz low-pass alone, which is within 10 % of a step after 150 ms
    EXPECT_LT (feed (meter, 0.2, 0.15), 0.25);
    feed (meter, 0.2, 1.0);

    // recovering takes about 1.5 s to 99 %
    EXPECT_LT (feed (meter, 0.65, 0.5), 0.6);
    EXPECT_GT (feed (meter, 0.65, 1.5), 0.64);
}

TEST (MeterBallistics, RedesignKeepsTheReading)
{
    MeterBallistics meter;
    meter.setupGainReductionBallistics (sampleRate);
    const double reading = feed (meter, 0.4, 0.3);
    const double y1 = meter.filter.y1;

    meter.setupVuBallistics (96000.0);
    EXPECT_EQ (meter.envelope, reading);
    EXPECT_EQ (meter.filter.y1, y1);
}

TEST (MeterBallistics, UnpreparedRateStaysFinite)
{
    MeterBallistics meter;
    meter.setupGainReductionBallistics (0.0);
    EXPECT_TRUE (std::isfinite (feed (meter, 0.5, 0.1)));
}
