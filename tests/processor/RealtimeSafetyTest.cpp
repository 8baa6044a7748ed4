// Counts every heap allocation made while processBlock runs; this binary replaces the C
// library's allocator entry points, so it is kept apart from the other tests.
#include "clap/ClapPlugin.h"
#include "lv2/Lv2Plugin.h"
#include "processor/Processor.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

// glibc's allocator under its internal names. The replacements below forward to these, as calling
// malloc from malloc would recurse without end.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
// Shared by the whole process: while counting is set, an allocation on any thread is counted, not
// just one on the thread that set it.
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

// Runs inside every replaced entry point, so it must not allocate itself. Relaxed order is enough,
// since the counter guards no other data.
void noteAllocation()
{
    if (counting.load (std::memory_order_relaxed))
        allocations.fetch_add (1, std::memory_order_relaxed);
}
}

// A definition in the executable takes the place of the C library's for the whole process,
// including operator new, which gets its memory from malloc. free needs no replacement: the blocks
// still come from glibc's heap.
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

// Counts each call, even one that shrinks a block or leaves it in place.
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
// Returns the sum over 200 blocks of 512 frames. Only processBlock runs with counting set; setup,
// automation and filling the buffer may allocate freely.
template <typename Sample>
int allocationsWhileProcessing (int numChannels)
{
    TempHome home;
    Processor p;
    prepareProcessor (p, numChannels, 48000.0, 512);

    juce::AudioBuffer<Sample> buffer (numChannels, 512);
    juce::MidiBuffer midi;
    // A fixed seed gives every run the same automation and noise, so a failure can be repeated.
    juce::Random random (1);
    allocations = 0;

    for (int block = 0; block < 200; ++block)
    {
        // The host side: automation of every parameter and a meter-speed change.
        for (auto* parameter : p.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
        if (block == 100)
        {
            // The switch is made outside the count, halfway through, so the blocks after it show
            // whether taking up the new meter speed allocates.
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
    // Inputs first, then outputs: in stereo, buffers 0 and 1 are the inputs and 2 and 3 the
    // outputs. Connecting them all through audioInput relies on the output ports following the
    // input ports directly.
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
        // For the first 50 blocks the ports stay at zero, unmoved, so the restored values are in
        // force. From then on each port gets a new value from -12 up to 48 every block.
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

namespace
{
// The CLAP plug-in's process, with every parameter moving through events and the window's edits
// (values and gestures) going out to the host, in mono and stereo.
int allocationsWhileProcessingClap (uint32_t numChannels)
{
    TempHome home;
    clap_host_t host {};
    host.clap_version = CLAP_VERSION;
    // Answers every extension query with null, so the plug-in has to manage with the bare host.
    host.get_extension = [] (const clap_host_t*, const char*) -> const void* { return nullptr; };
    ClapPlugin plugin (&host);
    plugin.init();
    plugin.activate (48000.0, 512);

    std::vector<std::vector<float>> audio (numChannels, std::vector<float> (512));
    std::vector<float*> channels;
    for (auto& channel : audio)
        channels.push_back (channel.data());
    clap_audio_buffer_t buffer {};
    buffer.data32 = channels.data();
    buffer.channel_count = numChannels;

    std::array<clap_event_param_value_t, ClapParameters::count> events {};
    // ctx points at the array, whose address is also that of its first event. The list always
    // reports the full count, so the array must be filled before each process call.
    const clap_input_events_t in { &events, [] (const clap_input_events_t*) { return ClapParameters::count; },
                                   [] (const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
                                       return &static_cast<clap_event_param_value_t*> (list->ctx)[index].header;
                                   } };
    int sent = 0;
    // Runs inside the counted stretch, so it does no more than add to an int; returning true tells
    // the plug-in the event was taken.
    const clap_output_events_t out { &sent, [] (const clap_output_events_t* list, const clap_event_header_t*) {
                                        ++*static_cast<int*> (list->ctx);
                                        return true;
                                    } };
    clap_process_t process {};
    process.frames_count = 512;
    // Input and output are the same buffer, so the plug-in processes in place.
    process.audio_inputs = &buffer;
    process.audio_outputs = &buffer;
    process.audio_inputs_count = process.audio_outputs_count = 1;
    process.in_events = &in;
    process.out_events = &out;

    juce::Random random (1);
    allocations = 0;
    for (int block = 0; block < 200; ++block)
    {
        for (uint32_t index = 0; index < ClapParameters::count; ++index)
        {
            auto& event = events[index];
            // Time 0 puts every event on the first frame of the block, which also keeps the list
            // in time order.
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = plugin.getParameters().idOf (index);
            event.value = random.nextFloat() * 60.0 - 12.0;
        }
        // Stands in for an edit in the window, going round the first five parameters. The three
        // calls are to reach the host as gesture begin, value and gesture end.
        auto* edited = plugin.getProcessor().getParameters()[block % 5];
        edited->beginChangeGesture();
        edited->setValueNotifyingHost (random.nextFloat());
        edited->endChangeGesture();
        for (auto& channel : audio)
            for (auto& sample : channel)
                sample = random.nextFloat() - 0.5f;

        counting = true;
        plugin.process (process);
        counting = false;
    }
    // Three events for each of 200 blocks make 600. Without this check, a count of zero could also
    // mean that the outgoing path never ran.
    EXPECT_EQ (sent, 3 * 200) << "the window's edits did not all go out";
    return allocations.load();
}
}

TEST (RealtimeSafety, ClapProcessNeverAllocates)
{
    EXPECT_EQ (allocationsWhileProcessingClap (2), 0);
    EXPECT_EQ (allocationsWhileProcessingClap (1), 0);
}

TEST (RealtimeSafety, Lv2RunNeverAllocates)
{
    EXPECT_EQ (allocationsWhileRunningLv2 (2), 0);
    EXPECT_EQ (allocationsWhileRunningLv2 (1), 0);
}

TEST (RealtimeSafety, ProcessBlockNeverAllocates)
{
    // Both sample types are run, as processBlock has a separate overload for each.
    EXPECT_EQ (allocationsWhileProcessing<float> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (2), 0);
    EXPECT_EQ (allocationsWhileProcessing<float> (1), 0);
    EXPECT_EQ (allocationsWhileProcessing<double> (1), 0);
}

// Shows that a zero in the other tests means something: one malloc and one new must count as 2.
// Counting stops before the check, as the test framework may allocate, and exchange leaves the
// counter at zero again.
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
