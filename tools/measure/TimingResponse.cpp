/*
 * Sends a tone that steps from -40 to -10 dBFS and back through the compressor, once for each of
 * three timing choices, and plots how far the gain drops. Each run yields a trace of gain
 * reduction against time, found by comparing input and output RMS in short overlapping windows.
 * Both charts are cut from the same traces, one around each step.
 */
#include "tools/measure/TimingResponse.h"

#include "processor/ParameterTable.h"

#include "tools/common/Chart.h"
#include "tools/common/OfflineHost.h"
#include "tools/common/ParallelFor.h"
#include "tools/common/SignalLevels.h"
#include "tools/common/SineMeasurement.h"

namespace
{
constexpr double sampleRate = SineMeasurement::sampleRate;
constexpr double frequency = 1000.0;
constexpr float compress = 36.0f;
constexpr double quietDb = -40.0, loudDb = -10.0;
constexpr double onsetSeconds = 1.0, burstSeconds = 1.0, tailSeconds = 2.5;
// A full cycle gives an RMS that does not depend on where in the cycle the window starts. 48
// samples make one 1 kHz cycle only at a sample rate of 48000.
constexpr int window = 48; // one cycle of the tone
constexpr int hop = 12;

struct Trace
{
    std::vector<double> time; // seconds from the start of the signal, at each window's centre
    std::vector<double> reductionDb;
};

Trace measure (int timing)
{
    RenderSettings settings;
    settings.compress = compress;
    settings.timing = timing;
    // The steady gain at smallSignalDb, with the same settings, is the reference that counts as 0
    // dB of reduction.
    const double smallSignalGainDb = SineMeasurement::steadyGainDb (settings, SineMeasurement::smallSignalDb);

    const int length = static_cast<int> ((onsetSeconds + burstSeconds + tailSeconds) * sampleRate);
    const int onset = static_cast<int> (onsetSeconds * sampleRate);
    const int end = static_cast<int> ((onsetSeconds + burstSeconds) * sampleRate);
    juce::AudioBuffer<float> buffer (2, length);

    for (int i = 0; i < length; ++i)
    {
        const double level = i >= onset && i < end ? loudDb : quietDb;
        const auto x = static_cast<float> (SignalLevels::fromDb (level)
                                           * std::sin (SignalLevels::twoPi * frequency * i / sampleRate));
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }

    // A copy of the signal, because process puts the output into buffer and the loop below needs
    // both.
    const juce::AudioBuffer<float> input (buffer);
    OfflineHost host (settings, sampleRate, 2);
    host.process (buffer);

    Trace trace;
    for (int start = 0; start + window <= length; start += hop)
    {
        // A window across a step mixes two levels and says nothing about the gain.
        auto straddles = [start] (int step) { return start < step && step < start + window; };
        // With a step at sample 48000, windows starting at 47964, 47976 and 47988 are dropped. The
        // one from 47952 ends just before the step and the one from 48000 begins on it, so both
        // stay.
        if (straddles (onset) || straddles (end))
            continue;

        const double in = SignalLevels::rms (input.getReadPointer (0), start, window);
        const double out = SignalLevels::rms (buffer.getReadPointer (0), start, window);
        trace.time.push_back ((start + window / 2) / sampleRate);
        // With a reference gain of 20 dB and a gain of 12 dB in this window, the reduction is 8
        // dB.
        trace.reductionDb.push_back (smallSignalGainDb - SignalLevels::toDb (out / in));
    }
    return trace;
}

// The traces from `from` to `to` seconds around the step at stepSeconds, the time axis in
// units of 1 / scale seconds.
Chart makeChart (const juce::String& title, const std::vector<Trace>& traces, double stepSeconds, double from,
                 double to, double scale, const juce::String& unit, std::vector<double> ticks)
{
    Chart chart (title, { "time since the step (" + unit + ")", from * scale, to * scale, std::move (ticks) },
                 { "gain reduction (dB)", 0.0, 30.0, { 0, 5, 10, 15, 20, 25, 30 } });

    for (int t = 0; t < 3; ++t)
    {
        Chart::Series series { juce::String (ParameterTable::timingChoices[t].name).toUpperCase(), Chart::colour (t), {} };
        const auto& trace = traces[static_cast<size_t> (t)];

        for (size_t i = 0; i < trace.time.size(); ++i)
        {
            // For a step at 1.0 s and a scale of 1000, a window centred at 1.005 s is drawn at 5
            // ms.
            const double x = trace.time[i] - stepSeconds;
            if (x >= from && x <= to)
                series.points.push_back ({ x * scale, trace.reductionDb[i] });
        }
        chart.add (series);
    }
    chart.setLegendPosition (juce::Justification::topRight);
    return chart;
}
}

juce::Image TimingResponse::measureAndPlot()
{
    std::vector<Trace> traces (3);
    // The vector already has its three elements, so each call fills its own and none resizes it.
    parallelFor (3, [&] (int timing) { traces[static_cast<size_t> (timing)] = measure (timing); });

    const juce::String burst = juce::String (quietDb, 0) + " to " + juce::String (loudDb, 0) + " dBFS";
    const auto attack = makeChart ("Attack: 1 kHz step " + burst + ", COMPRESS 36", traces, onsetSeconds, -0.005, 0.04,
                                   1000.0, "ms", { -5, 0, 5, 10, 15, 20, 25, 30, 35, 40 });
    const auto release = makeChart ("Release: step back down after 1 s", traces, onsetSeconds + burstSeconds, -0.1, 2.5,
                                    1.0, "s", { 0, 0.5, 1.0, 1.5, 2.0, 2.5 });

    return Chart::renderStacked ({ &attack, &release }, 800, 760);
}
