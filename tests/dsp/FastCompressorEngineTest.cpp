#include "dsp/CompressorEngine.h"
#include "dsp/FastCompressorEngine.h"

#include "tests/dsp/SignalAnalysis.h"
#include "tests/dsp/StateLanes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <type_traits>
#include <vector>

namespace
{
using InstructionSet = FastCompressorEngine::InstructionSet;

std::vector<InstructionSet> availableInstructionSets()
{
    std::vector<InstructionSet> sets;

    for (auto set : { InstructionSet::portable, InstructionSet::avx2, InstructionSet::avx512 })
        if (FastCompressorEngine::isAvailable (set))
            sets.push_back (set);

    return sets;
}

const char* nameOf (InstructionSet set)
{
    return set == InstructionSet::avx512 ? "avx512" : (set == InstructionSet::avx2 ? "avx2" : "portable");
}

/** Programme that moves every stage in and out of reduction: tone bursts from -40 to +6 dBFS,
    a kick-like thump, noise, silence gaps and sign-flipping spikes, different on each side. */
struct Material
{
    // Each Material starts from the same value, so every run sees the same noise. The unsigned
    // arithmetic wraps modulo 2^32, which the generator relies on.
    std::uint32_t noise = 987654321u;

    double next()
    {
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits, 0 to 16777215, map to the range from -1 up to but not including 1: 0
        // gives -1.0 and 8388608 gives 0.0.
        return static_cast<double> (noise >> 8) / 8388608.0 - 1.0;
    }

    // Odd sections advance the noise state, so calling this twice for one frame gives two
    // different values. Callers store the sample and hand the stored value to both engines.
    double sample (int i, double sampleRate, int channel)
    {
        const double t = i / sampleRate;
        // Sections last 0.125 s and repeat every second. Even ones play the tone, odd ones the
        // thump with noise; sections 3 and 7 have level 0.
        const int section = static_cast<int> (t / 0.125) % 8;
        const double levels[] = { 0.01, 0.3, 2.0, 0.0, 0.6, 0.05, 1.0, 0.0 };
        const double tone = sine (1.0, channel == 0 ? 220.0 : 330.0, sampleRate, i) + 0.4 * sine (1.0, 3100.0, sampleRate, i);
        const double beat = std::fmod (t, 0.125);
        const double thump = 0.8 * std::exp (-beat * 30.0) * std::sin (twoPi * 55.0 * beat);
        // The spike is added after the level, so it also hits the silent sections: at 48 kHz,
        // frame 23757 = 3 * 7919 falls into section 3 (frames 18000 to 23999). Frame 0 carries one
        // too.
        const double spike = i % 7919 == 0 ? (channel == 0 ? 1.5 : -1.5) : 0.0;
        return levels[section] * (section % 2 == 0 ? tone : thump + 0.3 * next()) + spike;
    }
};

/** One block's set-up: timing type, sample rate and COMPRESS. */
struct BlockSetup
{
    Timing timing;
    double sampleRate;
    double amount;
};

// One comparison run. The length in seconds is counted at 48 kHz whatever rates the set-ups name,
// because those rates only reach the engines' setup, not the signal.
struct Case
{
    const char* name;
    bool stereo;
    /** Set-ups applied in turn, one per block of blockSize frames, cycling. */
    std::vector<BlockSetup> setups;
    int blockSize;
    double seconds;
};

// Works for both engines because their setup functions take the same arguments, so a comparison
// cannot give them different settings by accident.
template <typename Engine>
void setUp (Engine& engine, const BlockSetup& s)
{
    engine.setup (s.timing, s.sampleRate, s.amount);
}

/** Runs both engines side by side, the fast one block-wise as the audio path does, and returns
    the largest difference of any output or gain readout. Stereo starts at stereoFromFrame. */
double largestDifference (const Case& c, FastCompressorEngine fast, int stereoFromFrame = 0)
{
    CompressorEngine plain;
    Material material;
    double worst = 0.0;
    const auto frames = static_cast<int> (c.seconds * 48000.0);
    std::vector<double> block[2], fastOut[2], gains;

    // The negated test is deliberate: a NaN difference fails every comparison, so "d > worst"
    // would skip it. Here it enters the branch and is stored as infinity, which no later frame can
    // lower.
    const auto compare = [&worst] (double a, double b) {
        const double d = std::abs (a - b);
        if (! (d <= worst))
            worst = std::isnan (d) ? std::numeric_limits<double>::infinity() : d;
    };

    for (int start = 0, index = 0; start < frames; start += c.blockSize, ++index)
    {
        const auto& s = c.setups[static_cast<size_t> (index) % c.setups.size()];
        setUp (plain, s);
        setUp (fast, s);

        // The last block may be shorter: 144000 frames in blocks of 97 end with one of 52.
        const int length = std::min (c.blockSize, frames - start);
        // The layout changes only at a block start. With blocks of 256 and stereoFromFrame 48000,
        // the first stereo block starts at frame 48128.
        const int numChannels = c.stereo && start >= stereoFromFrame ? 2 : 1;

        for (int ch = 0; ch < 2; ++ch)
        {
            block[ch].resize (static_cast<size_t> (length));
            fastOut[ch].resize (static_cast<size_t> (length));

            // Both channels are generated even for mono, so the noise sequence does not depend on
            // the layout.
            for (int i = 0; i < length; ++i)
                block[ch][static_cast<size_t> (i)] = material.sample (start + i, 48000.0, ch);
        }

        gains.resize (static_cast<size_t> (length));
        const double* in[2] = { block[0].data(), block[1].data() };
        double* out[2] = { fastOut[0].data(), fastOut[1].data() };
        fast.processBlock (numChannels, in, out, gains.data(), length);

        for (size_t i = 0; i < static_cast<size_t> (length); ++i)
        {
            if (numChannels == 2)
            {
                // processStereo returns the left output; the right output and the gain belong to
                // the latest frame, so they are read before the next one is processed.
                compare (plain.processStereo (block[0][i], block[1][i]), fastOut[0][i]);
                compare (plain.getRightOutput(), fastOut[1][i]);
            }
            else
            {
                compare (plain.processMono (block[0][i]), fastOut[0][i]);
            }

            compare (plain.gain, gains[i]);
        }
    }

    return worst;
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;

    for (bool stereo : { false, true })
    {
        // the low rates stretch the short attacks furthest from the time curves' centre
        for (double rate : { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
            for (auto timing : { Timing::fast, Timing::slow, Timing::automatic })
                for (double amount : { 0.0, 0.6, 1.0 })
                    cases.push_back ({ "fixed set-up", stereo, { { timing, rate, amount } }, 512, 1.0 });

        // every change of timing, with COMPRESS moving, in blocks of 64 and of odd length
        cases.push_back ({ "timing changes", stereo, { { Timing::fast, 48000.0, 0.8 }, { Timing::automatic, 48000.0, 0.8 }, { Timing::slow, 48000.0, 0.3 }, { Timing::automatic, 48000.0, 1.0 }, { Timing::fast, 48000.0, 0.0 }, { Timing::slow, 48000.0, 0.6 } }, 64, 3.0 });
        cases.push_back ({ "timing and rate changes", stereo, { { Timing::automatic, 44100.0, 0.7 }, { Timing::slow, 96000.0, 0.9 }, { Timing::fast, 32000.0, 0.4 }, { static_cast<Timing> (7), 44100.0, 1.0 }, { Timing::automatic, 0.0, 0.2 } }, 97, 3.0 });
        cases.push_back ({ "one frame per block", stereo, { { Timing::automatic, 48000.0, 0.9 }, { Timing::fast, 48000.0, 0.9 }, { Timing::slow, 48000.0, 0.5 } }, 1, 1.0 });
    }

    return cases;
}
} // namespace

// The tests rely on cheap copies too: largestDifference takes its engine by value, and the state
// test damages a new copy for each value.
static_assert (std::is_trivially_copyable_v<FastCompressorEngine>, "an engine must copy without allocating");

// The fast engine evaluates exponentials, logarithms and a cosine with its own approximations,
// most a few ulp from the system library's; the envelope steps' fits are the largest of them (the
// attack's 3.8e-11 relative), and through the feedback the output stays within about 4e-10.
// 1e-7 is the sound-regression tolerance (about -140 dB), far above that and far below hearing.
TEST (FastCompressorEngine, RendersThePlainEngineWithinRounding)
{
    constexpr double tolerance = 1e-7;

    for (auto set : availableInstructionSets())
    {
        double worstOfKernel = 0.0;

        for (const auto& c : allCases())
        {
            const double worst = largestDifference (c, FastCompressorEngine { set });
            worstOfKernel = std::max (worstOfKernel, worst);
            EXPECT_LE (worst, tolerance) << nameOf (set) << ", " << c.name << ", " << (c.stereo ? "stereo" : "mono")
                                         << ", timing " << static_cast<int> (c.setups.front().timing) << ", "
                                         << c.setups.front().sampleRate << " Hz, h " << c.setups.front().amount;
        }

        std::cout << "largest difference to the plain engine, " << nameOf (set) << ": " << worstOfKernel << std::endl;
    }
}

TEST (FastCompressorEngine, MonoFramesLeaveTheRightChannelAsThePlainEngineDoes)
{
    // a second of mono, then stereo: the right chain must start from the state the plain one has
    const Case c { "mono then stereo", true, { { Timing::slow, 48000.0, 0.7 }, { Timing::automatic, 48000.0, 0.7 } }, 256, 2.0 };

    for (auto set : availableInstructionSets())
        EXPECT_LE (largestDifference (c, FastCompressorEngine { set }, 48000), 1e-7) << nameOf (set);
}

TEST (FastCompressorEngine, BlocksRenderTheSameBitsAsSingleFrames)
{
    // block lengths around the kernels' 32-frame chunks, in place as the audio path calls it
    for (auto set : availableInstructionSets())
    {
        for (int numChannels : { 1, 2 })
        {
            // Both engines live through the whole list of lengths, so a state left wrong at the
            // end of one block shows up in the next.
            FastCompressorEngine byFrame { set }, byBlock { set };
            Material material;
            int start = 0;

            // The empty block must render nothing and leave the state alone; the block of 2 after
            // it would reveal a change.
            for (int length : { 1, 31, 32, 33, 64, 65, 0, 2, 500, 3, 96 })
            {
                // Odd lengths use fast and even ones automatic, so the list both repeats a timing
                // and switches it between blocks.
                const BlockSetup s { length % 2 == 0 ? Timing::automatic : Timing::fast, 48000.0, 0.8 };
                setUp (byFrame, s);
                setUp (byBlock, s);

                std::vector<double> left, right, gains (static_cast<size_t> (length));
                for (int i = 0; i < length; ++i)
                {
                    left.push_back (material.sample (start + i, 48000.0, 0));
                    right.push_back (material.sample (start + i, 48000.0, 1));
                }

                // processBlock overwrites left and right, so the input is copied first for the
                // frame-wise engine and for the check of the untouched channel.
                const auto expectedLeft = left, expectedRight = right;
                double* channels[2] = { left.data(), right.data() };
                byBlock.processBlock (numChannels, channels, channels, gains.data(), length);

                for (size_t i = 0; i < static_cast<size_t> (length); ++i)
                {
                    if (numChannels == 2)
                    {
                        // The call inside the assertion advances byFrame, so it must run exactly
                        // once per frame.
                        ASSERT_EQ (byFrame.processStereo (expectedLeft[i], expectedRight[i]), left[i]) << length << " " << i;
                        ASSERT_EQ (byFrame.getRightOutput(), right[i]) << length << " " << i;
                    }
                    else
                    {
                        ASSERT_EQ (byFrame.processMono (expectedLeft[i]), left[i]) << length << " " << i;
                        ASSERT_EQ (right[i], expectedRight[i]) << "mono leaves the second channel alone";
                    }

                    ASSERT_EQ (byFrame.getGain(), gains[i]);
                }

                start += length;
            }
        }
    }
}

TEST (FastCompressorEngine, ARepeatedSetUpRendersAsAFreshDesign)
{
    // a set-up with the settings of the last one keeps the designs; one engine always designs
    // afresh (another set-up in between), the other mostly keeps them: the same bits throughout
    for (auto set : availableInstructionSets())
    {
        for (int numChannels : { 1, 2 })
        {
            FastCompressorEngine designing { set }, keeping { set };
            Material material;
            const BlockSetup setups[] = { { Timing::slow, 48000.0, 0.7 }, { Timing::automatic, 44100.0, 0.9 }, { Timing::fast, 44100.0, 0.3 } };
            const BlockSetup other { Timing::fast, 96000.0, 0.1 };

            for (int block = 0; block < 300; ++block)
            {
                // Each set-up is held for 100 blocks, so keeping gets new settings only at blocks
                // 0, 100 and 200.
                const auto& s = setups[block / 100];
                // The detour differs from all three set-ups, so the next call never matches the
                // last settings. Equal bits also require that setting up leaves the running signal
                // state alone.
                setUp (designing, other);
                setUp (designing, s);
                setUp (keeping, s);

                double left[64], right[64], expected[2][64], gains[64], expectedGains[64];
                for (int i = 0; i < 64; ++i)
                {
                    left[i] = material.sample (block * 64 + i, s.sampleRate, 0);
                    right[i] = material.sample (block * 64 + i, s.sampleRate, 1);
                }

                const double* in[2] = { left, right };
                double* fresh[2] = { expected[0], expected[1] };
                double* kept[2] = { left, right };
                // This call must come first: keeping renders in place over left and right, which
                // are the input of both engines.
                designing.processBlock (numChannels, in, fresh, expectedGains, 64);
                keeping.processBlock (numChannels, in, kept, gains, 64);

                for (int i = 0; i < 64; ++i)
                {
                    ASSERT_EQ (left[i], expected[0][i]) << nameOf (set) << ", block " << block << ", frame " << i;
                    ASSERT_EQ (gains[i], expectedGains[i]);

                    // In mono nothing fills expected[1], which starts uninitialised, so the right
                    // side is compared in stereo only.
                    if (numChannels == 2)
                    {
                        ASSERT_EQ (right[i], expected[1][i]);
                    }
                }
            }
        }
    }
}

TEST (FastCompressorEngine, HugeInputStaysFiniteAndNonFiniteStateIsDetected)
{
    for (auto set : availableInstructionSets())
    {
        for (double huge : { 1e30, static_cast<double> (std::numeric_limits<float>::max()) })
        {
            FastCompressorEngine engine { set };
            setUp (engine, { Timing::automatic, 48000.0, 1.0 });

            for (int i = 0; i < 48000; ++i)
            {
                // Every 4800 frames one negative and one positive peak interrupt a moderate sine,
                // leaving 2400 frames between them for the engine to run on.
                const double x = i % 4800 == 100 ? -huge : (i % 4800 == 2500 ? huge : sine (0.5, 1000.0, 48000.0, i));
                ASSERT_TRUE (std::isfinite (engine.processStereo (x, -x))) << nameOf (set) << " " << i;
                ASSERT_TRUE (std::isfinite (engine.processMono (x))) << nameOf (set) << " " << i;
            }

            EXPECT_TRUE (engine.isStateFinite()) << nameOf (set);

            // One NaN at the input must stay visible in the state afterwards. The engine is
            // unusable from here on and is replaced in the next round.
            engine.processStereo (std::numeric_limits<double>::quiet_NaN(), 0.0);
            EXPECT_FALSE (engine.isStateFinite()) << nameOf (set);
        }
    }
}

TEST (FastCompressorEngine, ANonFiniteValueInAnyMemberOfTheStateIsDetected)
{
    FastCompressorEngine running;
    setUp (running, { Timing::automatic, 48000.0, 0.8 });
    Material material;

    for (int i = 0; i < 4800; ++i)
        running.processStereo (material.sample (i, 48000.0, 0), material.sample (i, 48000.0, 1));

    ASSERT_TRUE (running.isStateFinite());
    int numSignalLanes = 0;

    for (const auto& lane : everyStateLane())
    {
        // Mask lanes are left out of this check and of the count.
        if (lane.kind == FastEngineState::Kind::mask)
            continue;

        numSignalLanes += isSignalState (lane) ? 1 : 0;

        for (double value : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        {
            // A new copy per value keeps the damage to a single lane, so a miss can be traced to
            // the lane named in the message.
            auto damaged = running;
            lane.write (damaged.getState(), value);
            // a cache is infinite by design until first computed, never NaN
            const bool allowed = lane.kind == FastEngineState::Kind::cache && std::isinf (value);
            EXPECT_EQ (damaged.isStateFinite(), allowed) << lane.name << "[" << lane.lane << "] = " << value;
        }
    }

    // the list covers the channel, per-stage and chain-layout arrays, not a hand-picked few
    EXPECT_GT (numSignalLanes, 60);
}
