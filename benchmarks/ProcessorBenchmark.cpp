// processBlock as a host calls it: stereo or mono, float or double buffers, several block sizes,
// on programme-like material with the compressor working (COMPRESS 30, SLOW).
#include "tests/common/PreparedProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;

// One processor serves all iterations, so its state carries over from block to block as in a
// running host.
template <typename Sample>
void processBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto numChannels = (int) state.range (1);

    Processor p;
    *p.compressParam = 30.0f;
    prepareProcessor (p, numChannels, sampleRate, blockSize);

    // One second of programme, replayed block after block.
    const int length = 48000;
    juce::AudioBuffer<Sample> programme (numChannels, length);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            // Swings between 0 and 1 twice a second. The peak is at most 0.4 * 1 * (1 + 0.5) =
            // 0.6, below full scale.
            const double envelope = 0.5 + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 2.0 * t);
            programme.setSample (ch, i, (Sample) (0.4 * envelope * (std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1760.0 * t))));
        }

    juce::AudioBuffer<Sample> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    for (auto _ : state)
    {
        // Only whole blocks are played: with 4096 frames, 11 blocks reach 45056, a twelfth would
        // end at 49152, so the rest is skipped.
        if (position + blockSize > length)
            position = 0;
        // processBlock works in place, so without a fresh copy the compressor would get its own
        // output. The copy is part of the measured time.
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, programme, ch, position, blockSize);
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        position += blockSize;
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
    // Rate and invert together give elapsed time divided by frames.
    state.counters["time_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio per second of run time: 200 means that one second of audio takes 5 ms.
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                       benchmark::Counter::kIsRate);
}

void arguments (benchmark::internal::Benchmark* b)
{
    // The order has to match state.range: 0 is the block size, 1 the channel count.
    b->ArgNames ({ "block", "channels" });
    for (int channels : { 2, 1 })
        for (int block : { 32, 512, 4096 })
            b->Args ({ block, channels });
}
}

BENCHMARK (processBlock<float>)->Apply (arguments);
BENCHMARK (processBlock<double>)->Apply (arguments);
