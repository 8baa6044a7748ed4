#include "dsp/AudioPath.h"
#include "dsp/MeterRelease.h"

#if ZOLQJR_FAST_ENGINE
    #include "tests/dsp/StateLanes.h"
#endif

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793;

struct Path
{
    // The members are initialised before this body runs, so prepare sees the default timing and an
    // amount of 0. A test that assigns settings.amount afterwards relies on beginBlock to pass it
    // on.
    explicit Path (double sampleRate = 48000.0, bool slowGainReduction = true)
    {
        path.designMeters (sampleRate, slowGainReduction);
        path.prepare (settings.timing, sampleRate, settings.amount);
        settings.sampleRate = sampleRate;
    }

    // Runs n samples of the signal through the mono or stereo loop in one block.
    template <typename Signal>
    std::vector<double> run (int n, Signal signal, bool stereo = false)
    {
        std::vector<double> left ((size_t) n), right ((size_t) n);
        for (int i = 0; i < n; ++i)
            left[(size_t) i] = right[(size_t) i] = signal (position++);

        path.beginBlock (settings);
        if (stereo)
            path.processStereo (left.data(), right.data(), n);
        else
            path.processMono (left.data(), n);
        path.recoverFromNonFiniteState();
        lastRight = right;
        return left;
    }

    // Takes the absolute sample index and keeps no phase of its own, so two paths or two copies
    // given the same index get identical input.
    double sine (long i, double level, double frequency = 1000.0) const
    {
        return level * std::sin (2.0 * pi * frequency * (double) i / settings.sampleRate);
    }

    AudioPath path;
    AudioPath::BlockSettings settings { Timing::slow, 48000.0, 0.0, 1.0f, false };
    long position = 0;
    /** The right channel of the last stereo run. */
    std::vector<double> lastRight;
};

// A NaN is passed over, because std::max keeps m when the comparison is false; tests that must
// rule out NaN check std::isfinite separately.
double maxAbs (const std::vector<double>& v, size_t from = 0)
{
    double m = 0.0;
    for (size_t i = from; i < v.size(); ++i)
        m = std::max (m, std::abs (v[i]));
    return m;
}

const auto silence = [] (long) { return 0.0; };
}

TEST (AudioPath, FirstSampleAfterPrepareRaisesTheFadeToItsResting1point0001)
{
    Path p;
    EXPECT_EQ (p.path.getFadeInGain(), 1.0f);
    p.run (1, silence);
    // The float nearest to 1.0001, widened to double. The hundred further samples show that the
    // gain stays there instead of climbing on.
    EXPECT_EQ ((double) p.path.getFadeInGain(), 1.000100016593933);
    p.run (100, silence);
    EXPECT_EQ ((double) p.path.getFadeInGain(), 1.000100016593933);
}

TEST (AudioPath, MakeupRisesFromZeroWithPrecisionSpecificConstants)
{
    struct Case
    {
        bool stereo;
        double afterOneSample;
    };
    // These are 1 - 0.9f and 1 - 0.9 evaluated in double: the mono loop shows a single-precision
    // constant, the stereo loop a double one. With nine tenths of the distance left after each
    // sample, 401 samples leave about 5e-19, well inside the 1e-12 below.
    const Case cases[] = { { false, 0.10000002384185791 }, { true, 0.09999999999999998 } };

    for (const auto& c : cases)
    {
        Path p;
        p.run (1, silence, c.stereo);
        EXPECT_EQ (p.path.getMakeupGainSmoothed(), c.afterOneSample) << c.stereo;
        p.run (400, silence, c.stereo);
        EXPECT_NEAR (p.path.getMakeupGainSmoothed(), 1.0, 1e-12) << c.stereo;
    }
}

TEST (AudioPath, BypassReaches09999In88SamplesThenHoldsTheEngine)
{
    Path p;
    p.run (4800, [&] (long i) { return p.sine (i, 0.3); });

    p.settings.bypassed = true;
    // The counts fit a mix that closes a tenth of its distance to 1 per sample: 0.9^87 is about
    // 1.045e-4, still more than 1e-4, and 0.9^88 is about 0.94e-4.
    p.run (87, [&] (long i) { return p.sine (i, 0.3); });
    EXPECT_LT (p.path.getBypassMix(), 0.9999);
    p.run (1, [&] (long i) { return p.sine (i, 0.3); });
    EXPECT_GE (p.path.getBypassMix(), 0.9999);

    // From here the engine does not advance: its gain readout is frozen.
    const double frozenGain = p.path.getEngine().getGain();
    const auto out = p.run (2000, [&] (long i) { return p.sine (i, 0.3); });
    EXPECT_EQ (p.path.getEngine().getGain(), frozenGain);
    // Doubles just below 1 lie about 1.1e-16 apart, so this tolerance accepts only the exact value
    // at which the mix stalls, slightly short of 1.
    EXPECT_NEAR (p.path.getBypassMix(), 0.9999999999999994, 1e-16);
    // Dry to within the remaining share of the held sample.
    EXPECT_NEAR (out.back(), p.sine (p.position - 1, 0.3), 1e-6);
}

TEST (AudioPath, AlternatingBypassBlocksCrossfadeWithoutJumps)
{
    Path p;
    p.settings.amount = 0.5;
    // The 9600 samples run first are 40 whole cycles of 200 Hz at 48 kHz, so the input is back
    // near zero when the switching starts, which lets previous begin at 0.
    const auto signal = [&] (long i) { return p.sine (i, 0.5, 200.0); };
    p.run (9600, signal);

    // The largest step between neighbouring samples of a 200 Hz sine at 0.5 is about 0.013; the
    // wet and dry signals differ in level, so allow a few times that, far below a click.
    double previous = 0.0, largestStep = 0.0;
    // A block of 64 samples is shorter than the 88 that a fade from zero needs to reach 0.9999, so
    // the direction turns while the crossfade is still under way.
    for (int block = 0; block < 40; ++block)
    {
        p.settings.bypassed = (block % 2) == 1;
        for (double y : p.run (64, signal))
        {
            largestStep = std::max (largestStep, std::abs (y - previous));
            previous = y;
        }
    }
    EXPECT_LT (largestStep, 0.06);
}

TEST (AudioPath, OneSignalOnBothChannelsComesOutSlightlyApart)
{
    // the right input's trim of 1e-9 keeps the two chains from running in lockstep
    Path p;
    p.settings.amount = 0.7;
    const auto left = p.run (
        4800, [&] (long i) { return p.sine (i, 0.5); }, true);

    double largestDifference = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
        largestDifference = std::max (largestDifference, std::abs (left[i] - p.lastRight[i]));

    EXPECT_GT (largestDifference, 0.0);
    // tolerance: the trim is -8.7e-9 dB; through the compression it stays far below -120 dB
    EXPECT_LT (largestDifference, 1e-6);
}

TEST (AudioPath, HissNoiseAdvancesPerChannelInUse)
{
    Path mono, stereo;
    mono.run (1000, silence, false);
    stereo.run (1000, silence, true);

    // A seed of 0 is the untouched starting value, so the mono loop must leave channel 1 alone. In
    // stereo both channels step through the same sequence, which channel 0 also follows in mono.
    EXPECT_NE (mono.path.getHissNoise (0).seed, 0);
    EXPECT_EQ (mono.path.getHissNoise (1).seed, 0);
    EXPECT_EQ (stereo.path.getHissNoise (0).seed, stereo.path.getHissNoise (1).seed);
    EXPECT_EQ (stereo.path.getHissNoise (0).filter.state, stereo.path.getHissNoise (1).filter.state);
    EXPECT_EQ (stereo.path.getHissNoise (0).seed, mono.path.getHissNoise (0).seed);
}

TEST (AudioPath, SilenceDecaysAndTheMetersComeToRest)
{
    Path p;
    p.settings.amount = 1.0;
    p.run (48000, [&] (long i) { return p.sine (i, 0.5); });
    const auto out = p.run (5 * 48000, silence);

    EXPECT_LT (maxAbs (out, out.size() - 4800), 1e-6);
    EXPECT_EQ (p.path.getEngine().getGain(), 1.0);
    // 0.65 is where the needle rests without reduction, and compression pulls the reading below
    // it; other tests here use it as that reference.
    EXPECT_NEAR (p.path.getGainReductionReading(), 0.65, 1e-6);
    EXPECT_LT (p.path.getVuReading(), 1e-5);
}

TEST (AudioPath, OutputAtMinus18dBFSReadsZeroVu)
{
    // Bypassed, the output is the input: a steady level of 10^(-18/20).
    Path p;
    // Three seconds leave time for both the bypass fade and the VU ballistics to settle.
    p.settings.bypassed = true;
    const double level = std::pow (10.0, -18.0 / 20.0);
    p.run (
        3 * 48000, [&] (long) { return level; }, true);
    EXPECT_NEAR (p.path.getVuReading(), 1.0, 1e-4);
}

TEST (AudioPath, OutputMeterFallsInSilenceAsTheReleaseOfAStoppedHostMakesIt)
{
    // Bypassed, a steady level settles the output meter; then silence. The release, started
    // from the settled reading, is what a window shows once its host stops.
    for (const double rate : { 22050.0, 48000.0 })
    {
        Path p (rate);
        p.settings.sampleRate = rate;
        p.settings.bypassed = true;
        p.run (
            (int) (3 * rate), [] (long) { return 0.5; }, true);
        MeterRelease release;
        release.design (rate, true);
        release.start (p.path.getGainReductionReading(), p.path.getVuReading());
        const auto start = p.path.getVuReading();
        ASSERT_GT (start, 3.0);

        // Until it is at rest, where it stops (within the step that takes it there).
        const int step = (int) rate / 100;
        for (int i = 0; i < 300 && ! release.atRest(); ++i)
        {
            p.run (step, silence, true);
            release.advance (step / rate);
            const auto tolerance = release.atRest() ? 2.0 * MeterRelease::restTolerance : 1e-6 * start;
            ASSERT_NEAR (release.getVuReading(), p.path.getVuReading(), tolerance) << rate << " Hz, block " << i;
        }
        EXPECT_TRUE (release.vuAtRest());
    }
}

TEST (AudioPath, GainReductionMeterBallisticsFollowTheSpeedSetting)
{
    // Time for the reading to fall below 0.5 after heavy compression starts, and to climb back
    // above 0.6 after it stops.
    struct Times
    {
        // Sample counts from the start of each phase; -1 means the threshold was not crossed
        // within the time allowed.
        int fall = -1, rise = -1;
    };
    const auto measure = [] (bool slow) {
        Path p (48000.0, slow);
        p.settings.amount = 1.0;
        // Lets the needle settle at rest first, so the fall is timed from a steady reading.
        p.run (3 * 48000, silence);
        Times t;
        // Steps of 48 samples are 1 ms at 48 kHz, which is the resolution of both times; the 12000
        // samples compared below are therefore 250 ms.
        for (int i = 0; i < 48000 && t.fall < 0; i += 48)
        {
            p.run (48, [&] (long n) { return p.sine (n, 0.9); });
            if (p.path.getGainReductionReading() < 0.5)
                t.fall = i;
        }
        for (int i = 0; i < 5 * 48000 && t.rise < 0; i += 48)
        {
            p.run (48, silence);
            if (p.path.getGainReductionReading() > 0.6)
                t.rise = i;
        }
        return t;
    };

    const auto fast = measure (false);
    const auto slow = measure (true);
    // Must precede the comparisons: a fast.fall of -1 would otherwise pass as quicker than the
    // slow meter.
    ASSERT_GE (fast.fall, 0);
    ASSERT_GE (slow.fall, 0);
    ASSERT_GE (fast.rise, 0);
    ASSERT_GE (slow.rise, 0);
    EXPECT_LT (fast.fall, slow.fall);
    // Recovery follows the engine's own release plus the meter's: 1.5 s for the fast meter
    // against 300 ms for the slow one makes a difference of at least a quarter of a second.
    EXPECT_GT (fast.rise, slow.rise + 12000);
}

TEST (AudioPath, NonFiniteAndAbsurdInputActsAsSilence)
{
    // 1.1e6 lies just beyond the input guard, while the next test feeds 1e6 as a value still
    // within it.
    const double bad[] = { std::nan (""), INFINITY, -INFINITY, 1e30, -1e30, 1.1e6 };

    for (double value : bad)
    {
        for (bool stereo : { false, true })
        {
            Path reference, attacked;
            reference.settings.amount = attacked.settings.amount = 0.5;
            const auto signal = [&] (long i) { return reference.sine (i, 0.25); };
            // Replaces the samples whose index is a multiple of 7. As signal (0) is 0, both paths
            // get the same zeros there except in block 1, where the attacked one gets the bad
            // value.
            const auto dropouts = [&] (double replacement) {
                return [&, replacement] (long i) { return i % 7 == 0 ? replacement : signal (i); };
            };

            for (int block = 0; block < 4; ++block)
            {
                const bool faulty = block == 1;
                const auto expected = reference.run (1024, faulty ? dropouts (0.0) : dropouts (signal (0)), stereo);
                const auto actual = attacked.run (1024, faulty ? dropouts (value) : dropouts (signal (0)), stereo);
                // Exact equality, also in the two blocks after the faulty one, shows that the bad
                // samples left no trace in the state.
                ASSERT_EQ (actual, expected) << value << " block " << block;
            }
        }
    }
}

TEST (AudioPath, LoudInputWithinTheGuardGivesFiniteOutputAndProcessingResumes)
{
    for (double value : { 1e6, -1e6, 1e3 })
    {
        for (bool stereo : { false, true })
        {
            Path p;
            p.settings.amount = 0.5;
            const auto signal = [&] (long i) { return p.sine (i, 0.25); };
            const auto before = p.run (4800, signal, stereo);

            const auto during = p.run (
                512, [&] (long i) { return i % 7 == 0 ? value : signal (i); }, stereo);
            const auto after = p.run (4800, signal, stereo);
            for (const auto* block : { &during, &after })
                for (double y : *block)
                    ASSERT_TRUE (std::isfinite (y)) << value;

            // Still audible right after the overload, though the detector is recovering.
            EXPECT_GT (maxAbs (after, 2400), 0.25 * maxAbs (before, 2400)) << value;
            EXPECT_TRUE (std::isfinite (p.path.getGainReductionReading()));
            EXPECT_TRUE (std::isfinite (p.path.getVuReading()));
        }
    }
}

TEST (AudioPath, EverySupportedRateCompressesWithFiniteOutput)
{
    const double rates[] = { 0.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 };

    for (double rate : rates)
    {
        AudioPath path;
        path.designMeters (rate, true);
        path.prepare (Timing::slow, rate, 1.0);
        const double usable = rate > 0.0 ? rate : 44100.0;
        const int n = (int) usable;
        std::vector<double> l ((size_t) n), r ((size_t) n);
        double inputPeak = 0.0;
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            l[i] = r[i] = 0.5 * std::sin (2.0 * pi * 1000.0 * (double) i / usable);
            inputPeak = std::max (inputPeak, std::abs (l[i]));
        }

        path.beginBlock ({ Timing::slow, rate, 1.0, 1.0f, false });
        path.processStereo (l.data(), r.data(), n);

        for (size_t i = 0; i < (size_t) n; ++i)
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << rate;
        EXPECT_LT (maxAbs (l, (size_t) n / 2), 0.7 * inputPeak) << rate;
        EXPECT_LT (path.getGainReductionReading(), 0.65) << rate;
    }
}

#if ZOLQJR_FAST_ENGINE
TEST (AudioPath, ANonFiniteValueInAnySignalStateIsRepairedAtTheEndOfTheBlock)
{
    for (bool stereo : { false, true })
    {
        Path running;
        running.settings.amount = 0.8;
        const auto signal = [&] (long i) { return running.sine (i, 0.25); };
        running.run (4800, signal, stereo);
        Path undamaged = running;
        undamaged.run (64, signal, stereo);
        const double level = maxAbs (undamaged.run (512, signal, stereo), 256);

        for (const auto& lane : everyStateLane())
        {
            if (! isSignalState (lane))
                continue;

            Path damaged = running;
            lane.write (damaged.path.getEngine().getState(), std::numeric_limits<double>::quiet_NaN());
            const auto damagedBlock = damaged.run (64, signal, stereo);
            ASSERT_TRUE (damaged.path.getEngine().isStateFinite()) << lane.name << "[" << lane.lane << "]";

            // the host never sees the damage: the engine's NaN output leaves as silence
            const std::vector<double>* channels[] = { &damagedBlock, &damaged.lastRight };
            for (const auto* channel : channels)
                for (double y : *channel)
                    ASSERT_TRUE (std::isfinite (y)) << lane.name << "[" << lane.lane << "] in the damaged block";

            const auto after = damaged.run (512, signal, stereo);
            for (double y : after)
                ASSERT_TRUE (std::isfinite (y)) << lane.name << "[" << lane.lane << "]";
            // a rebuilt engine starts at rest, so it compresses less than the undamaged one at first
            EXPECT_GT (maxAbs (after, 256), 0.9 * level) << lane.name << "[" << lane.lane << "] the engine runs again";
        }
    }
}
#endif
