// The built VST3 and LV2 plug-ins under a host's worst habits: every sample rate from 22.05 to
// 384 kHz, blocks from 1 to 8192 samples changing size from block to block, every parameter
// automated on every block, state saved and restored while audio runs, the window opened and
// closed again and again, and twenty instances at once. The output must stay finite throughout.

#include "tests/common/WaitUntil.h"
#include "tests/stress/HostStress.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace HostStress;

namespace
{
constexpr int maximumBlockSize = 8192;

constexpr double sampleRates[] = { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0,
                                   96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };

// Fixed sizes a host may use, then as many random ones.
constexpr int blockSizes[] = { 1, 2, 3, 7, 16, 64, 100, 128, 256, 441, 512, 1000, 1024, 2048, 4096, 8191, 8192 };
constexpr int randomBlocks = 48;

class HostStressTest : public ::testing::TestWithParam<Config>
{
protected:
    // Runs `round` the given number of times while an audio thread plays the sine with
    // per-block automation and random block sizes. The audio thread finishes a block between
    // one round and the next, however the machine schedules the two threads, so the rounds
    // and the audio really interleave.
    template <typename Round>
    void whileAudioRuns (juce::AudioPluginInstance& plugin, int rounds, Round&& round)
    {
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::atomic<bool> finite { true };

        std::thread audioThread ([&] {
            Player player (plugin, GetParam(), 48000.0, 2048);
            juce::Random random (7);
            while (running.load())
            {
                player.automate (random);
                if (! player.playSine (1 + random.nextInt (2048)))
                    finite = false;
                ++blocks;
            }
        });

        for (int i = 0; i < rounds && ! HasFatalFailure(); ++i)
        {
            const auto blocksBefore = blocks.load();
            round (i);
            if (! waitUntil ([&] { return blocks.load() > blocksBefore; }, std::chrono::microseconds (50)))
            {
                ADD_FAILURE() << "the audio thread stopped playing in round " << i;
                break;
            }
        }
        running = false;
        audioThread.join();

        EXPECT_TRUE (finite.load());
    }
};
}

TEST_P (HostStressTest, EverySampleRateAndBlockSizeWithAutomationOnEveryBlock)
{
    for (const auto sampleRate : sampleRates)
    {
        SCOPED_TRACE (sampleRate);
        auto plugin = load (GetParam(), sampleRate, maximumBlockSize);
        ASSERT_NE (plugin, nullptr);

        Player player (*plugin, GetParam(), sampleRate, maximumBlockSize);
        ASSERT_TRUE (player.hasAllParameters());
        juce::Random random (42);
        int nonFiniteBlocks = 0;

        for (const auto numSamples : blockSizes)
        {
            player.automate (random);
            nonFiniteBlocks += player.playSine (numSamples) ? 0 : 1;
        }
        for (int block = 0; block < randomBlocks; ++block)
        {
            player.automate (random);
            nonFiniteBlocks += player.playSine (1 + random.nextInt (maximumBlockSize), 1.0) ? 0 : 1;
        }

        EXPECT_EQ (nonFiniteBlocks, 0);
        release (plugin);
    }
}

TEST_P (HostStressTest, StateSavedAndRestoredOnAnotherThreadWhileAudioRuns)
{
    auto plugin = load (GetParam(), 48000.0, 2048);
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock first, second;
    plugin->getStateInformation (first);

    whileAudioRuns (*plugin, 200, [&] (int) {
        plugin->getStateInformation (second);
        plugin->setStateInformation (first.getData(), (int) first.getSize());
        std::swap (first, second);
    });

    release (plugin);
}

TEST_P (HostStressTest, WindowOpenedAndClosedFiftyTimesWhileAudioRuns)
{
    auto plugin = load (GetParam(), 48000.0, 2048);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    whileAudioRuns (*plugin, 50, [&] (int round) {
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        onMessageThread ([&] {
            editor.reset (plugin->createEditorIfNeeded());
            if (editor != nullptr)
            {
                editor->addToDesktop (0);
                editor->setVisible (true);
            }
        });
        ASSERT_NE (editor, nullptr);
        const auto shown = HostedWindow::waitForPluginWindow (*editor);
        EXPECT_TRUE (shown) << "the plug-in's window did not appear in round " << round;
        // Open at least 60 ms, so that the window's 41 ms timer normally ticks
        // while audio runs; nothing is waited for here.
        if (shown)
            std::this_thread::sleep_for (std::chrono::milliseconds (60));
        ASSERT_TRUE (closeEditor (editor)) << "the X server never settled in round " << round;
    });

    release (plugin);
}

INSTANTIATE_TEST_SUITE_P (Hosts, HostStressTest, ::testing::ValuesIn (configs), ConfigName());

// Twenty instances of both formats at once, each on one of four audio threads.
TEST (HostStress, TwentyInstancesAtOnce)
{
    constexpr int numInstances = 20;
    constexpr int numAudioThreads = 4;
    constexpr int blocksPerInstance = 200;

    std::vector<Config> instanceConfigs;
    std::vector<Instance> instances;
    for (int i = 0; i < numInstances; ++i)
    {
        instanceConfigs.push_back (configs[(size_t) i % std::size (configs)]);
        instances.push_back (load (instanceConfigs.back(), 48000.0, 1024));
        ASSERT_NE (instances.back(), nullptr);
    }

    std::atomic<int> nonFiniteBlocks { 0 };
    std::vector<std::thread> audioThreads;
    for (int t = 0; t < numAudioThreads; ++t)
        audioThreads.emplace_back ([&, t] {
            std::vector<std::unique_ptr<Player>> players;
            for (auto i = (size_t) t; i < instances.size(); i += numAudioThreads)
                players.push_back (std::make_unique<Player> (*instances[i], instanceConfigs[i],
                                                             48000.0, 1024));
            juce::Random random (t);
            for (int block = 0; block < blocksPerInstance; ++block)
                for (auto& player : players)
                {
                    player->automate (random);
                    if (! player->playSine (1 + random.nextInt (1024)))
                        ++nonFiniteBlocks;
                }
        });

    for (auto& thread : audioThreads)
        thread.join();

    EXPECT_EQ (nonFiniteBlocks.load(), 0);
    for (auto& instance : instances)
        release (instance);
}
