// The engine alone, ns per frame: the plain reference engine frame by frame against the fast
// engine block-wise with each instruction set this processor has, all in one run, followed by a
// summary with the ratio. --benchmark_repetitions=N makes the summary take the fastest of N.
#include "dsp/CompressorEngine.h"
#include "dsp/FastCompressorEngine.h"

#include "benchmarks/Programme.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double h = 0.5;

const Programme& programme()
{
    static const Programme p (2.0, sampleRate);
    return p;
}

int totalFrames (const Programme& p)
{
    return p.size() / blockSize * blockSize;
}

/** The processor's pattern: a set-up per block, then the block's frames. The plain engine runs
    frame by frame, the fast engine block-wise as the audio path calls it. */
template <typename Engine>
void runBlock (Engine& engine, const Programme& input, int start, int numChannels, double& sink)
{
    if constexpr (std::is_same_v<Engine, CompressorEngine>)
    {
        for (int i = start; i < start + blockSize; ++i)
        {
            const auto index = static_cast<size_t> (i);

            if (numChannels == 2)
                sink += engine.processStereo (input.left[index], input.right[index]) + engine.getRightOutput();
            else
                sink += engine.processMono (input.left[index]);
        }
    }
    else
    {
        double out[2][blockSize], gains[blockSize];
        const double* in[2] = { input.left.data() + start, input.right.data() + start };
        double* outs[2] = { out[0], out[1] };
        engine.processBlock (numChannels, in, outs, gains, blockSize);
        sink += out[0][blockSize - 1] + out[1][blockSize - 1] + gains[blockSize - 1];
    }
}

template <typename Engine>
void engineFrames (benchmark::State& state, Engine prototype, int numChannels, Timing timing)
{
    const auto& input = programme();
    double sink = 0.0;
    std::int64_t frames = 0;

    for (auto _ : state)
    {
        Engine engine = prototype;

        for (int start = 0; start + blockSize <= input.size(); start += blockSize)
        {
            engine.setup (timing, sampleRate, h);
            runBlock (engine, input, start, numChannels, sink);
        }

        frames += totalFrames (input);
        benchmark::DoNotOptimize (sink);
    }

    state.SetItemsProcessed (frames);
    // seconds per frame, printed with an SI prefix (n for nanoseconds)
    state.counters["time_per_frame"] = benchmark::Counter (static_cast<double> (frames),
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Prints the usual table, then the time per frame of every path and the plain path's time
    over the fast path's, per channel count and timing, all from this one run. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        // with --benchmark_repetitions the fastest repetition counts: on a shared machine the
        // others are the ones something else slowed down
        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration)
                continue;

            const double ns = run.counters.at ("time_per_frame").value * 1e9;
            const auto [it, isNew] = nanoseconds.emplace (run.run_name.function_name, ns);
            if (! isNew && ns < it->second)
                it->second = ns;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const char* paths[] = { "Plain", "FastPortable", "FastAvx2", "FastAvx512" };
        std::printf ("\nns per frame    %10s %10s %10s %10s  plain / fastest\n", "plain", "portable", "AVX2", "AVX-512");

        for (const char* channels : { "stereo", "mono" })
        {
            for (const char* timing : { "fast", "slow", "auto" })
            {
                const std::string key = std::string ("/") + channels + "/" + timing;
                std::printf ("%-6s %-8s", channels, timing);
                double fastest = 0.0;

                for (const char* path : paths)
                {
                    const double ns = find (path + key);
                    if (ns > 0.0)
                        std::printf (" %10.1f", ns);
                    else
                        std::printf (" %10s", "-");

                    if (path != paths[0] && ns > 0.0 && (fastest == 0.0 || ns < fastest))
                        fastest = ns;
                }

                std::printf ("  %.2fx\n", fastest > 0.0 ? find ("Plain" + key) / fastest : 0.0);
            }
        }
    }

private:
    double find (const std::string& name) const
    {
        const auto it = nanoseconds.find (name);
        return it == nanoseconds.end() ? 0.0 : it->second;
    }

    std::map<std::string, double> nanoseconds;
};
} // namespace

int main (int argc, char** argv)
{
    using InstructionSet = FastCompressorEngine::InstructionSet;
    const struct
    {
        Timing type;
        const char* name;
    } timings[] = { { Timing::fast, "fast" }, { Timing::slow, "slow" }, { Timing::automatic, "auto" } };

    for (int numChannels : { 2, 1 })
    {
        for (const auto& timing : timings)
        {
            const std::string key = std::string (numChannels == 2 ? "/stereo/" : "/mono/") + timing.name;
            benchmark::RegisterBenchmark (("Plain" + key).c_str(), engineFrames<CompressorEngine>, CompressorEngine {}, numChannels, timing.type)
                ->Unit (benchmark::kMillisecond);
            benchmark::RegisterBenchmark (("FastPortable" + key).c_str(), engineFrames<FastCompressorEngine>,
                                          FastCompressorEngine { InstructionSet::portable }, numChannels, timing.type)
                ->Unit (benchmark::kMillisecond);

            if (FastCompressorEngine::isAvailable (InstructionSet::avx2))
                benchmark::RegisterBenchmark (("FastAvx2" + key).c_str(), engineFrames<FastCompressorEngine>,
                                              FastCompressorEngine { InstructionSet::avx2 }, numChannels, timing.type)
                    ->Unit (benchmark::kMillisecond);

            if (FastCompressorEngine::isAvailable (InstructionSet::avx512))
                benchmark::RegisterBenchmark (("FastAvx512" + key).c_str(), engineFrames<FastCompressorEngine>,
                                              FastCompressorEngine { InstructionSet::avx512 }, numChannels, timing.type)
                    ->Unit (benchmark::kMillisecond);
        }
    }

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
