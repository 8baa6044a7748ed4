// Counts every heap allocation made while processBlock runs; this binary replaces the C
// library's allocator entry points, so it is kept apart from the other tests.
#include "lv2/Lv2Plugin.h"
#include "processor/Processor.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void noteAllocation()
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}
}

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

extern "C" void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

namespace
{
template <typename Sample>
int allocationsWhileProcessing (int numChannels)
{
    TempHome home;
    Processor p;
    prepareProcessor (p, numChannels, 48000.0, 512);

    juce::AudioBuffer<Sample> buffer (numChannels, 512);
    juce::MidiBuffer midi;
    juce::Random random (1);
    allocations = 0;

    for (int block = 0; block < 200; ++block)
    {
        // The host side: automation of every parameter and a meter-speed change.
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
        if (block == 100)
        {
            p.grMeterToVU = ! p.grMeterToVU.load();
            p.requestMeterRedesign();
        }
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, (Sample) (random.nextFloat() - 0.5f));

        counting = true;
        p.processBlock (buffer, midi);
        counting = false;
    }
    return allocations.load();
}

// The LV2 plug-in's run, with every control port moving, the meter speed switched, and the
// values of a restored state block holding and then let go.
int allocationsWhileRunningLv2 (uint32_t numChannels)
{
    Lv2Plugin plugin (numChannels, 48000.0);
    std::array<float, Lv2Ports::numControlPorts> controls {};
    std::vector<std::vector<float>> audio (2 * numChannels, std::vector<float> (512));
    for (uint32_t port = 0; port < Lv2Ports::numControlPorts; ++port)
        plugin.connect (port, &controls[port]);
    for (uint32_t channel = 0; channel < 2 * numChannels; ++channel)
        plugin.connect (Lv2Ports::audioInput (channel), audio[channel].data());
    plugin.restoreState (StateBlock::write ({ { "Compress", 0.5f }, { "Timing", 1.0f } }));
    plugin.activate();

    juce::Random random (1);
    allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        if (block >= 50)
            for (uint32_t port = 0; port <= Lv2Ports::slowGainReductionMeter; ++port)
                controls[port] = random.nextFloat() * 60.0f - 12.0f;
        for (uint32_t channel = 0; channel < numChannels; ++channel)
            for (auto& sample : audio[channel])
                sample = random.nextFloat() - 0.5f;

        counting = true;
        plugin.run (512);
        counting = false;
    }
    return allocations.load();
}
}

TEST (RealtimeSafety, Lv2RunNeverAllocates)
{
    EXPECT_EQ (allocationsWhileRunningLv2 (2), 0);
    EXPECT_EQ (allocationsWhileRunningLv2 (1), 0);
}

TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    EXPECT_EQ (allocationsWhileProcessing<float> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<float> (1), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (1), 0);
}

TEST (RealtimeSafety, TheCounterSeesAllocations)
{
    counting = true;
    auto* block = static_cast<char*> (std::malloc (64));
    auto* object = new int (3);
    counting = false;
    std::free (block);
    delete object;
    EXPECT_EQ (allocations.exchange (0), 2);
}
