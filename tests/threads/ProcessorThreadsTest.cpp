// The processor as a host drives it from three threads at once: an audio thread processing
// blocks of both precisions, a host thread automating every parameter and saving and restoring
// the state, and the message thread running an open editor whose timers move the needle and
// hand meter-speed changes to the audio thread. Built with ThreadSanitizer, any data race
// between them ends the run with a report; in every build the audio stays finite.

#include "editor/Editor.h"
#include "processor/Processor.h"
#include "tests/common/OnMessageThread.h"
#include "tests/common/TempHome.h"
#include "tests/common/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int maximumBlockSize = 1024;
// The threads run together at least this long, and on until each has done its share below,
// however slow the instrumented build or the loaded machine; only a hung thread meets the cap.
constexpr auto minimumRun = std::chrono::seconds (3);
constexpr auto hungAfter = std::chrono::minutes (5);
constexpr int minimumBlocks = 100;
constexpr int minimumRestores = 10;
constexpr int minimumTicks = 10;

// Block sizes a host may use one after the other, including a single sample.
constexpr int blockSizes[] = { 512, 1, 64, 1024, 3, 256, 777 };

template <typename Sample>
bool processBlockOfSine (Processor& processor, juce::AudioBuffer<Sample>& buffer, int numSamples, double& phase)
{
    buffer.setSize (2, numSamples, false, false, true);
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = (Sample) (0.5 * std::sin (phase));
        phase += 2.0 * juce::MathConstants<double>::pi * 440.0 / sampleRate;
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (! std::isfinite ((double) buffer.getSample (channel, i)))
                return false;
    return true;
}

// Flips the settings panel's meter speed, which the editor's own timer hands to the
// processor, and reads the meters as a second window would.
class MeterSpeedToggler : public juce::Timer
{
public:
    MeterSpeedToggler (Editor& e, Processor& p) : editor (e), processor (p) { startTimer (20); }
    ~MeterSpeedToggler() override { stopTimer(); }

    void timerCallback() override
    {
        editor.settingsPanel->workingValues.grMeterSlow = ! editor.settingsPanel->workingValues.grMeterSlow;
        processor.grMeterToVU = ! processor.grMeterToVU.load();
        processor.requestMeterRedesign();

        const double readings[] = { processor.grMeterValue.load(), processor.vuMeterValue.load(),
                                    processor.meterDisplayValue.load() };
        for (auto reading : readings)
            allReadingsFinite = allReadingsFinite && std::isfinite (reading);
        allModesKnown = allModesKnown && (processor.vuMode.load() == 0 || processor.vuMode.load() == 1);
        ++ticks;
    }

    bool allReadingsFinite = true;
    bool allModesKnown = true;
    std::atomic<int> ticks { 0 };

private:
    Editor& editor;
    Processor& processor;
};
}

TEST (ProcessorThreads, AudioAutomationStateAndAnOpenEditorRunTogether)
{
    TempHome home;
    auto processor = onMessageThread ([] { return std::make_unique<Processor>(); });

    std::unique_ptr<Editor> editor;
    std::unique_ptr<MeterSpeedToggler> toggler;
    onMessageThread ([&] {
        editor.reset (static_cast<Editor*> (processor->createEditorIfNeeded()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        toggler = std::make_unique<MeterSpeedToggler> (*editor, *processor);
    });

    std::atomic<bool> running { true };
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<bool> audioFinite { true };

    std::thread audioThread ([&] {
        processor->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        processor->prepareToPlay (sampleRate, maximumBlockSize);
        juce::AudioBuffer<float> floatBuffer (2, maximumBlockSize);
        juce::AudioBuffer<double> doubleBuffer (2, maximumBlockSize);
        double phase = 0.0;

        for (int block = 0; running.load(); ++block)
        {
            const auto numSamples = blockSizes[block % (int) std::size (blockSizes)];
            auto& p = *processor;
            const auto finite = block % 2 == 0
                                    ? processBlockOfSine (p, floatBuffer, numSamples, phase)
                                    : processBlockOfSine (p, doubleBuffer, numSamples, phase);
            if (! finite)
                audioFinite = false;
            ++blocksProcessed;
        }
    });

    std::atomic<int> statesRestored { 0 };
    std::thread hostThread ([&] {
        juce::Random random (1);
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);

        for (int step = 0; running.load(); ++step)
        {
            for (auto* parameter : processor->getParameters())
                parameter->setValueNotifyingHost (random.nextFloat());

            if (step % 8 == 0)
            {
                processor->setStateInformation (saved.getData(), (int) saved.getSize());
                processor->getStateInformation (saved);
                ++statesRestored;
            }
            std::this_thread::yield();
        }
    });

    std::this_thread::sleep_for (minimumRun);
    waitUntil (
        [&] {
            return blocksProcessed.load() > minimumBlocks && statesRestored.load() > minimumRestores
                   && toggler->ticks.load() > minimumTicks;
        },
        std::chrono::milliseconds (10), hungAfter);
    running = false;
    audioThread.join();
    hostThread.join();

    const auto closeWindow = [&] {
        const auto result = std::make_tuple (toggler->ticks.load(), toggler->allReadingsFinite, toggler->allModesKnown);
        toggler.reset();
        editor.reset();
        return result;
    };
    const auto [ticks, readingsFinite, modesKnown] = onMessageThread (closeWindow);
    onMessageThread ([&] { processor.reset(); });

    EXPECT_TRUE (audioFinite.load());
    EXPECT_TRUE (readingsFinite);
    EXPECT_TRUE (modesKnown);
    // Each thread must really have run alongside the others.
    EXPECT_GT (blocksProcessed.load(), minimumBlocks);
    EXPECT_GT (statesRestored.load(), minimumRestores);
    EXPECT_GT (ticks, minimumTicks);
}
