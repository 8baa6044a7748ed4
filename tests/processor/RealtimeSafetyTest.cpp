// Counts every heap allocation made while processBlock runs; this binary replaces the C
// library's allocator entry points, so it is kept apart from the other tests.
#include "processor/Processor.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

// Entry points of glibc itself, declared by hand because its public headers leave them out. The
// replacements below must forward to these; calling malloc from inside malloc would recurse
// without end.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
// Gate for the counter: allocations made while it is false pass through uncounted, which keeps
// setup and the simulated host out of the total.
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void noteAllocation()
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}
}

// A definition in the executable takes precedence over the C library's, and the standard operator
// new calls malloc, so C++ allocations are counted too. free stays as it is because the memory
// still comes from glibc's heap.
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
    // A fixed seed makes the automation and the audio the same on each run.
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

        // Open just around processBlock, so what setValueNotifyingHost or the buffer filling
        // allocates is not charged to the audio path.
        counting = true;
        p.processBlock (buffer, midi);
        counting = false;
    }
    return allocations.load();
}
}

TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    EXPECT_EQ (allocationsWhileProcessing<float> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<float> (1), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (1), 0);
}

// Guards the test above against passing for the wrong reason: had the replacements not taken
// effect, its count would be zero as well. One malloc and one new must give 2.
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
