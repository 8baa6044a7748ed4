#include "dsp/CompressorEngine.h"
#include "dsp/FastCompressorEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double h = 0.5;

/** Two seconds of programme: three tones whose level jumps to a new random value every 100 ms
    and glides there, about -12 dBFS RMS overall, with independent levels per channel. */
struct Programme
{
    std::vector<double> left, right;

    Programme()
    {
        const int length = static_cast<int> (2.0 * sampleRate);
        std::uint32_t noise = 12345u;
        double levels[2] = { 0.5, 0.5 }, targets[2] = { 0.5, 0.5 };

        for (int i = 0; i < length; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                if (i % 4800 == 0)
                {
                    noise = noise * 1664525u + 1013904223u;
                    targets[ch] = 0.1 + 0.9 * (noise >> 8) * (1.0 / 16777216.0);
                }

                levels[ch] += (targets[ch] - levels[ch]) * 0.002;
            }

            const double t = i / sampleRate;
            const double tones = 0.5 * std::sin (6.283185307179586 * 110.0 * t) + 0.3 * std::sin (6.283185307179586 * 440.0 * t)
                                 + 0.2 * std::sin (6.283185307179586 * 1760.0 * t);
            left.push_back (levels[0] * tones);
            right.push_back (levels[1] * tones);
        }
    }

    int size() const { return static_cast<int> (left.size()); }
};

const Programme& programme()
{
    static const Programme p;
    return p;
}

template <typename Engine, bool stereo>
void engineFrames (benchmark::State& state)
{
    const auto& input = programme();
    const int timingType = static_cast<int> (state.range (0));
    Engine engine;
    double sink = 0.0;
    std::int64_t frames = 0;

    for (auto _ : state)
    {
        // the processor's pattern: a set-up per block, then one call per frame
        for (int start = 0; start + blockSize <= input.size(); start += blockSize)
        {
            engine.setup (timingType, sampleRate, h, 0.4 * h + 0.01, 0.1 * h + 0.51);

            for (int i = start; i < start + blockSize; ++i)
            {
                const auto index = static_cast<size_t> (i);

                if constexpr (stereo)
                    sink += engine.processStereo (input.left[index], input.right[index]) + engine.getRightOutput();
                else
                    sink += engine.processMono (input.left[index]);
            }

            frames += blockSize;
        }

        benchmark::DoNotOptimize (sink);
    }

    state.SetItemsProcessed (frames);
    // seconds per frame, printed with an SI prefix (n for nanoseconds)
    state.counters["time_per_frame"] = benchmark::Counter (static_cast<double> (frames),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// timing types: 1 fast, 2 slow, 5 auto
BENCHMARK_TEMPLATE (engineFrames, CompressorEngine, false)->Name ("EngineMono")->ArgName ("timing")->Arg (1)->Arg (2)->Arg (5)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (engineFrames, CompressorEngine, true)->Name ("EngineStereo")->ArgName ("timing")->Arg (1)->Arg (2)->Arg (5)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (engineFrames, FastCompressorEngine, false)->Name ("FastMono")->ArgName ("timing")->Arg (1)->Arg (2)->Arg (5)->Unit (benchmark::kMillisecond);
BENCHMARK_TEMPLATE (engineFrames, FastCompressorEngine, true)->Name ("FastStereo")->ArgName ("timing")->Arg (1)->Arg (2)->Arg (5)->Unit (benchmark::kMillisecond);
