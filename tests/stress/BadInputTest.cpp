// Bad audio from upstream through the hosted plug-in: NaN, infinities, huge values, denormals,
// full-scale DC and full-scale Nyquist. The output must stay finite while it lasts, and soon after
// it ends the plug-in must process normally again within one block: its output then follows a
// twin instance that only ever heard the clean programme.

#include "tests/stress/HostStress.h"

#include <limits>
#include <vector>

using namespace HostStress;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Long enough for the start-up fade to finish before the bad input arrives.
constexpr int warmUpBlocks = 40;
constexpr int badBlocks = 8;
// Blocks checked once the output must be normal again.
constexpr int checkedBlocks = 4;
constexpr double programmeLevel = 0.25;

struct BadInput
{
    const char* name;
    double (*sample) (int index, double sine);
};

// The clean block, counted from 0 after the bad input, from which the output is normal.
constexpr int normalFromBlock = 1;

const BadInput badInputs[] = {
    { "NaN", [] (int, double) { return std::numeric_limits<double>::quiet_NaN(); } },
    { "PlusInfinity", [] (int, double) { return std::numeric_limits<double>::infinity(); } },
    { "MinusInfinity", [] (int, double) { return -std::numeric_limits<double>::infinity(); } },
    { "NaNInsideTheProgramme",
      [] (int i, double sine) { return i % 7 == 3 ? std::numeric_limits<double>::quiet_NaN() : sine; } },
    { "Huge", [] (int, double) { return 1.0e30; } },
    { "HugeNegative", [] (int, double) { return -1.0e30; } },
    { "HugeAlternating", [] (int i, double) { return i % 2 == 0 ? 1.0e30 : -1.0e30; } },
    { "HugeInsideTheProgramme", [] (int i, double sine) { return i % 7 == 3 ? 1.0e30 : sine; } },
    { "FloatDenormals", [] (int i, double) { return i % 2 == 0 ? 1.0e-40 : -1.0e-40; } },
    { "DoubleDenormals", [] (int, double) { return 4.9e-320; } },
    { "DcFullScale", [] (int, double) { return 1.0; } },
    { "NegativeDcFullScale", [] (int, double) { return -1.0; } },
    { "NyquistFullScale", [] (int i, double) { return i % 2 == 0 ? 1.0 : -1.0; } },
};

struct BlockComparison
{
    double correlation, levelRatio;
};

// Removes the least-squares straight line from a block: after full-scale DC the filters'
// memory of it settles as a slow offset, which is not part of the programme's waveform.
std::vector<double> detrended (const std::vector<double>& x)
{
    const auto n = (double) x.size();
    double sumT = 0.0, sumX = 0.0, sumTT = 0.0, sumTX = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto t = (double) i;
        sumT += t;
        sumX += x[i];
        sumTT += t * t;
        sumTX += t * x[i];
    }
    const auto slope = (n * sumTX - sumT * sumX) / (n * sumTT - sumT * sumT);
    const auto offset = (sumX - slope * sumT) / n;

    std::vector<double> result;
    for (size_t i = 0; i < x.size(); ++i)
        result.push_back (x[i] - offset - slope * (double) i);
    return result;
}

BlockComparison compare (const std::vector<double>& rawOutput, const std::vector<double>& rawReference)
{
    const auto output = detrended (rawOutput);
    const auto reference = detrended (rawReference);
    double product = 0.0, outputEnergy = 0.0, referenceEnergy = 0.0;
    for (size_t i = 0; i < output.size(); ++i)
    {
        product += output[i] * reference[i];
        outputEnergy += output[i] * output[i];
        referenceEnergy += reference[i] * reference[i];
    }
    const auto norm = std::sqrt (outputEnergy * referenceEnergy);
    return { norm > 0.0 ? product / norm : 0.0, std::sqrt (outputEnergy / referenceEnergy) };
}

// The programme for one block, kept so that the other twin can hear the same samples.
auto nextSine (Player& player, std::vector<double>& kept)
{
    return [&] (int) { return kept.emplace_back (programmeLevel * player.nextSine()); };
}

class BadInputTest : public ::testing::TestWithParam<Config>
{
};
}

TEST_P (BadInputTest, OutputStaysFiniteAndNormalProcessingResumes)
{
    for (const auto& bad : badInputs)
    {
        SCOPED_TRACE (bad.name);
        auto plugin = load (GetParam(), sampleRate, blockSize);
        auto twin = load (GetParam(), sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_NE (twin, nullptr);

        Player player (*plugin, GetParam(), sampleRate, blockSize);
        Player reference (*twin, GetParam(), sampleRate, blockSize);
        // COMPRESS at half travel, so the gain stages work hard on the bad input.
        player.setParameter (0, 0.5f);
        reference.setParameter (0, 0.5f);

        for (int block = 0; block < warmUpBlocks; ++block)
        {
            ASSERT_TRUE (player.playSine (blockSize, programmeLevel));
            ASSERT_TRUE (reference.playSine (blockSize, programmeLevel));
        }

        for (int block = 0; block < badBlocks; ++block)
        {
            std::vector<double> sines;
            EXPECT_TRUE (reference.play (blockSize, nextSine (reference, sines)));
            EXPECT_TRUE (player.play (blockSize, [&] (int i) { return bad.sample (i, sines[(size_t) i]); }))
                << "bad block " << block;
        }

        for (int block = 0; block < normalFromBlock + checkedBlocks; ++block)
        {
            // Both twins hear the same programme again, sample for sample.
            std::vector<double> sines;
            ASSERT_TRUE (reference.play (blockSize, nextSine (reference, sines)));
            ASSERT_TRUE (player.play (blockSize, [&] (int i) { return sines[(size_t) i]; })) << "clean block " << block;

            if (block < normalFromBlock)
                continue;

            std::vector<double> output, expected;
            for (int i = 0; i < blockSize; ++i)
            {
                output.push_back (player.outputSample (i));
                expected.push_back (reference.outputSample (i));
            }
            const auto comparison = compare (output, expected);
            // The twins differ only by the compressor's state the bad input left behind: the
            // waveform is the same (correlation near 1; a broken path gives noise, silence or an
            // inverted ringing far below 0.95) and the level at most a deep gain reduction away
            // (measured 0.06 to 1.3 times the twin's level).
            EXPECT_GT (comparison.correlation, 0.95) << "clean block " << block;
            EXPECT_GT (comparison.levelRatio, 0.03) << "clean block " << block;
            EXPECT_LT (comparison.levelRatio, 2.0) << "clean block " << block;
        }

        release (plugin);
        release (twin);
    }
}

INSTANTIATE_TEST_SUITE_P (Hosts, BadInputTest, ::testing::ValuesIn (configs), ConfigName());
