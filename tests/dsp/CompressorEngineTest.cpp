#include "dsp/CompressorEngine.h"

#include "tests/dsp/SignalAnalysis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
CompressorEngine preparedEngine (double h, double sampleRate = 48000.0, Timing timing = Timing::slow)
{
    CompressorEngine engine;
    engine.setup (timing, sampleRate, h);
    return engine;
}

/** Runs a stereo sine (the same on both sides) and returns the last left output. */
double runStereoSine (CompressorEngine& engine, double amplitude, double frequency, double sampleRate, double seconds)
{
    double out = 0.0;

    for (int i = 0; i < static_cast<int> (seconds * sampleRate); ++i)
    {
        const double x = sine (amplitude, frequency, sampleRate, i);
        out = engine.processStereo (x, x);
    }

    return out;
}
} // namespace

static_assert (std::is_trivially_copyable_v<CompressorEngine>, "an engine must copy without allocating");

TEST (CompressorEngine, SilenceGivesUnityGainReadoutAndZeroOutput)
{
    auto mono = preparedEngine (0.5);
    auto stereo = preparedEngine (0.5);

    for (int i = 0; i < 48000; ++i)
    {
        ASSERT_EQ (mono.processMono (0.0), 0.0);
        ASSERT_EQ (stereo.processStereo (0.0, 0.0), 0.0);
        ASSERT_EQ (stereo.getRightOutput(), 0.0);
        ASSERT_EQ (mono.gain, 1.0);
        ASSERT_EQ (stereo.gain, 1.0);
    }
}

TEST (CompressorEngine, OutputDecaysAfterTheSignalStops)
{
    auto engine = preparedEngine (1.0);
    runStereoSine (engine, 0.5, 1000.0, 48000.0, 1.0);
    ASSERT_LT (engine.gain, 0.5);

    double out = 0.0;

    for (int i = 0; i < 5 * 48000; ++i)
        out = engine.processStereo (0.0, 0.0);

    EXPECT_LT (std::abs (out), 1e-6);
    EXPECT_EQ (engine.gain, 1.0);
}

TEST (CompressorEngine, SmallSignalGainIsAboutOnePointZeroThreeForAnyCompress)
{
    for (double h : { 0.0, 0.25, 0.5, 0.75, 1.0 })
    {
        auto engine = preparedEngine (h);
        runStereoSine (engine, 1e-5, 1000.0, 48000.0, 0.5);
        // 1.5^2 * 0.676^2 = 1.0285 at rest; the tiny signal still raises mu a little at h = 1
        EXPECT_NEAR (engine.gain, 1.0285, 0.01) << h;
    }
}

TEST (CompressorEngine, IdenticalInputsGiveIdenticalOutputs)
{
    auto engine = preparedEngine (0.7, 44100.0, Timing::automatic);

    for (int i = 0; i < 44100; ++i)
    {
        const double x = sine (0.3, 220.0, 44100.0, i) * (1.0 + sine (0.5, 3.0, 44100.0, i));
        const double left = engine.processStereo (x, x);
        ASSERT_EQ (engine.getFinalOutput (0), engine.getFinalOutput (1));
        ASSERT_EQ (left, engine.getRightOutput());
        ASSERT_EQ (left, engine.getFinalOutput (0) * engine.getOutputScale());
    }
}

TEST (CompressorEngine, LinkedStereoGivesBothSidesTheSameGain)
{
    auto engine = preparedEngine (1.0);
    double sumLeft = 0.0, sumRight = 0.0;

    for (int i = 0; i < 48000; ++i)
    {
        const double x = sine (1.0, 1000.0, 48000.0, i);
        engine.processStereo (0.5 * x, 0.05 * x);

        if (i >= 24000)
        {
            sumLeft += std::abs (engine.getFinalOutput (0));
            sumRight += std::abs (engine.getFinalOutput (1));
        }
    }

    // the quiet side is held down as far as the loud one: its level stays a tenth of the left's;
    // 10 % allows for the level-dependent colouration (unlinked, it would reduce far less)
    EXPECT_NEAR (sumRight / sumLeft, 0.1, 0.01);

    // the shared detectors hear the right channel too
    auto rightOnly = preparedEngine (1.0);

    for (int i = 0; i < 48000; ++i)
        rightOnly.processStereo (0.0, sine (0.5, 1000.0, 48000.0, i));

    EXPECT_LT (rightOnly.gain, 0.5);
}

TEST (CompressorEngine, CopiesAndNewEnginesRenderTheSame)
{
    auto first = preparedEngine (0.5);
    auto second = preparedEngine (0.5);
    runStereoSine (first, 0.25, 440.0, 48000.0, 0.5);
    runStereoSine (second, 0.25, 440.0, 48000.0, 0.5);

    auto copy = first;

    for (int i = 0; i < 24000; ++i)
    {
        const double x = sine (0.5, 97.0, 48000.0, i);
        const double expected = first.processStereo (x, -x);
        ASSERT_EQ (second.processStereo (x, -x), expected);
        ASSERT_EQ (copy.processStereo (x, -x), expected);
    }
}

TEST (CompressorEngine, NewSampleRateChangesCoefficientsOnly)
{
    auto running = preparedEngine (1.0, 44100.0, Timing::fast);
    runStereoSine (running, 0.5, 1000.0, 44100.0, 0.5);
    auto reconfigured = running;
    reconfigured.setup (Timing::slow, 96000.0, 1.0);

    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ (reconfigured.getStage (0, s).envelope, running.getStage (0, s).envelope);
        EXPECT_EQ (reconfigured.getStage (0, s).lastCellOutput, running.getStage (0, s).lastCellOutput);
        EXPECT_EQ (reconfigured.getStage (0, s).attackCoef, running.getStage (0, s).attackCoef);
    }

    // the signal carries on at the compressed level instead of restarting from silence
    const double x = 0.5;
    const double continued = running.processStereo (x, x);
    EXPECT_NEAR (reconfigured.processStereo (x, x), continued, 0.2 * std::abs (continued));
    EXPECT_NEAR (reconfigured.gain, running.gain, 0.2 * running.gain);
}

TEST (CompressorEngine, EverySampleRateGivesFiniteCompressingOutput)
{
    for (double sampleRate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
    {
        auto engine = preparedEngine (1.0, sampleRate);
        double peak = 0.0;

        for (int i = 0; i < static_cast<int> (0.5 * sampleRate); ++i)
        {
            const double x = sine (0.5, 1000.0, sampleRate, i);
            const double y = engine.processStereo (x, x);
            ASSERT_TRUE (std::isfinite (y)) << sampleRate;

            if (i > sampleRate / 4)
                peak = std::max (peak, std::abs (y));
        }

        EXPECT_TRUE (engine.isStateFinite()) << sampleRate;
        // about 30 dB of reduction at h = 1; less than a tenth of the input leaves the engine
        EXPECT_LT (peak, 0.05) << sampleRate;
        EXPECT_GT (peak, 0.001) << sampleRate;
    }
}

TEST (CompressorEngine, UnpreparedSampleRateStaysFinite)
{
    for (double sampleRate : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
    {
        auto engine = preparedEngine (0.5, sampleRate);
        const double y = runStereoSine (engine, 0.5, 1000.0, 44100.0, 0.2);
        EXPECT_TRUE (std::isfinite (y));
        EXPECT_TRUE (engine.isStateFinite());
    }
}

TEST (CompressorEngine, HugeInputStaysFinite)
{
    // 1e30 and the largest single-precision sample a host buffer can carry
    for (double huge : { 1e30, static_cast<double> (std::numeric_limits<float>::max()) })
    {
        for (double h : { 0.0, 1.0 })
        {
            auto mono = preparedEngine (h);
            auto stereo = preparedEngine (h);

            // single spikes of either sign out of silence, a steady tone, then a normal signal again
            for (int i = 0; i < 96000; ++i)
            {
                const double spike = i % 4800 == 100 ? -huge : (i % 4800 == 2500 ? huge : 0.0);
                const double x = i < 48000 ? spike : sine (huge, 50.0, 48000.0, i);
                ASSERT_TRUE (std::isfinite (mono.processMono (x))) << i;
                ASSERT_TRUE (std::isfinite (stereo.processStereo (x, -x))) << i;
                ASSERT_TRUE (std::isfinite (stereo.getRightOutput())) << i;
            }

            for (int i = 0; i < 48000; ++i)
            {
                ASSERT_TRUE (std::isfinite (mono.processMono (sine (0.5, 1000.0, 48000.0, i))));
                ASSERT_TRUE (std::isfinite (stereo.processStereo (0.0, 0.1)));
            }

            EXPECT_TRUE (mono.isStateFinite()) << huge;
            EXPECT_TRUE (stereo.isStateFinite()) << huge;
        }
    }
}

TEST (CompressorEngine, NonFiniteStateIsDetectedAndARebuildRecovers)
{
    auto engine = preparedEngine (0.5);
    runStereoSine (engine, 0.25, 1000.0, 48000.0, 0.1);
    ASSERT_TRUE (engine.isStateFinite());

    engine.processStereo (std::numeric_limits<double>::infinity(), 0.0);
    EXPECT_FALSE (engine.isStateFinite());

    engine = CompressorEngine {};
    engine.setup (Timing::slow, 48000.0, 0.5);
    EXPECT_TRUE (engine.isStateFinite());
    EXPECT_TRUE (std::isfinite (runStereoSine (engine, 0.25, 1000.0, 48000.0, 0.1)));
}

TEST (CompressorEngine, PresenceAndShelvesGrowWithCompress)
{
    struct Case
    {
        double h;
        double boostDb, centreHz;
        double lowShelfAmount, highShelfAmount;
    };

    const Case cases[] = {
        { 0.0, 0.13, 2458.0, std::exp (0.0046) - 1.0, std::exp (0.0115) - 1.0 },
        { 1.0, 0.69, 2828.0, std::exp (0.0506) - 1.0, std::exp (0.1265) - 1.0 },
    };

    for (const auto& c : cases)
    {
        const auto engine = preparedEngine (c.h);
        const auto& eq = engine.getPresenceEq (1);

        double peakHz = 0.0, peakDb = -1.0;

        for (double f = 1000.0; f < 6000.0; f += 1.0)
            if (responseDb (eq, f, 48000.0) > peakDb)
                peakDb = responseDb (eq, f, 48000.0), peakHz = f;

        // the published figures are rounded to two digits and to the hertz
        EXPECT_NEAR (peakDb, c.boostDb, 0.005) << c.h;
        EXPECT_NEAR (peakHz, c.centreHz, 1.0) << c.h;
        // c - 0.5 is not exact in binary: 1e-12
        EXPECT_NEAR (engine.getLowShelf (0).amount, c.lowShelfAmount, 1e-12) << c.h;
        EXPECT_NEAR (engine.getHighShelf (1).amount, c.highShelfAmount, 1e-12) << c.h;
    }
}

#if defined(__GLIBC__) && defined(__x86_64__)
// Pins every bit of the rendered output so that a rewrite for speed can prove it renders the same
// samples. The figures hold for glibc's maths library on x86-64; other libraries round some of
// exp, log, sin, cos, tan and pow differently in the last bit.
TEST (CompressorEngine, ReferenceRenderIsBitExact)
{
    struct Case
    {
        double sampleRate;
        bool stereo;
        std::uint64_t expectedHash;
    };

    const Case cases[] = {
        { 32000.0, true, 0x85c16248f476e6a0ull },
        { 44100.0, false, 0x36b2fab62c3a7f56ull },
        { 44100.0, true, 0x86bcc74acabc9fd6ull },
        { 96000.0, false, 0x0c8c5f749cb0e208ull },
        { 96000.0, true, 0x259cec72c532ede3ull },
    };

    for (const auto& c : cases)
    {
        CompressorEngine engine;
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a over the output bits

        const auto addToHash = [&hash] (double v) {
            std::uint64_t bits = 0;
            std::memcpy (&bits, &v, sizeof (bits));
            hash = (hash ^ bits) * 1099511628211ull;
        };

        for (int i = 0; i < 30000; ++i)
        {
            // blocks of 512 cycle through COMPRESS settings and timing types
            if (i % 512 == 0)
            {
                const double h = std::array { 0.0, 0.3, 0.6, 1.0 }[static_cast<size_t> ((i / 512) % 4)];
                const auto timing = std::array { Timing::fast, Timing::slow, Timing::automatic }[static_cast<size_t> ((i / 2048) % 3)];
                engine.setup (timing, c.sampleRate, h);
            }

            // bursts that drive the stages in and out of reduction
            const double level = (i / 3000) % 2 == 0 ? 0.5 : 0.02;
            const double x = sine (level, 330.0, c.sampleRate, i) + sine (0.3 * level, 2900.0, c.sampleRate, i);

            if (c.stereo)
            {
                addToHash (engine.processStereo (x, 0.7 * x));
                addToHash (engine.getRightOutput());
            }
            else
            {
                addToHash (engine.processMono (x));
            }

            addToHash (engine.gain);
        }

        EXPECT_EQ (hash, c.expectedHash) << c.sampleRate << (c.stereo ? " stereo" : " mono") << std::hex << " hash 0x" << hash;
    }
}
#endif
