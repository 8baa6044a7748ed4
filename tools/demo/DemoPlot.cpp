/*
 * Turns the audio before and after processing, plus a set of gain-reduction curves, into one image
 * of two stacked charts. The audio is first reduced to peak outlines, whose loudest point sets the
 * upper chart's scale; the highest reduction sets the lower one's. Both charts share the time span
 * and ticks, so a dip in the waveform stands above the reduction that caused it.
 */
#include "tools/demo/DemoPlot.h"

#include "tools/common/Chart.h"

namespace
{
// Peak magnitude of both channels in short slices: the outline of the waveform.
std::vector<juce::Point<double>> peakEnvelope (const juce::AudioBuffer<float>& buffer, double sampleRate,
                                               double from, double to)
{
    // The integer division rounds the slice length down, so the slices stay inside the range: 2 s
    // at 48 kHz is 96000 samples, and 96000 / 760 gives 126. The buffer must reach to the end of
    // the range, as nothing here clamps the reads.
    constexpr int slices = 760;
    const int first = static_cast<int> (from * sampleRate);
    const int sliceLength = static_cast<int> ((to - from) * sampleRate) / slices;
    std::vector<juce::Point<double>> points;

    for (int s = 0; s < slices; ++s)
    {
        float peak = 0.0f;
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            peak = juce::jmax (peak, buffer.getMagnitude (channel, first + s * sliceLength, sliceLength));
        // The point sits at the middle of its slice. Its time comes from the whole-sample slice
        // length, so it matches the samples that were read.
        points.push_back ({ from + (s + 0.5) * sliceLength / sampleRate, static_cast<double> (peak) });
    }
    return points;
}
}

juce::Image DemoPlot::draw (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                            const juce::String& outputName, const std::vector<Trace>& traces, double sampleRate)
{
    const std::vector<double> timeTicks { 2.0, 2.25, 2.5, 2.75, 3.0, 3.25, 3.5, 3.75, 4.0 };

    const auto inputPeaks = peakEnvelope (input, sampleRate, fromSeconds, toSeconds);
    const auto outputPeaks = peakEnvelope (output, sampleRate, fromSeconds, toSeconds);
    // The floor of 0.01 keeps the axis from collapsing on silence: the range then becomes 0.1. A
    // loudest peak of 0.2512 gives ceil (2.512) / 10 = 0.3.
    double loudest = 0.01;
    for (const auto* peaks : { &inputPeaks, &outputPeaks })
        for (const auto& p : *peaks)
            loudest = juce::jmax (loudest, p.y);

    // A symmetric sample axis just above the loudest peak, ticks at its half and full height.
    const double range = std::ceil (loudest * 10.0) / 10.0;
    Chart waveform ("Demo groove, bar 2: waveform before and after", { "time (s)", fromSeconds, toSeconds, timeTicks },
                    { "sample value (peak per slice)", -range, range, { -range, -range / 2, 0.0, range / 2, range } });
    waveform.add ({ "input", juce::Colour (0xffa8a8a8), inputPeaks, Chart::Style::mirroredFill });
    waveform.add ({ outputName, Chart::colour (0), outputPeaks, Chart::Style::mirroredFill });

    // Starting at 1 dB gives the axis a height even without any reduction: the step is then 2 and
    // the top 2.
    double highest = 1.0;
    for (const auto& trace : traces)
        for (const auto& p : trace.reductionDb)
            highest = juce::jmax (highest, p.y);

    // The reduction axis in steps of 2, 5 or 10 dB, whichever gives at most eight of them.
    const double step = highest <= 16.0 ? 2.0 : highest <= 40.0 ? 5.0
                                                                : 10.0;
    // Rounds up to a whole number of steps, so the last tick is the top of the axis. A highest
    // value of 17 dB takes steps of 5, and ceil (3.4) * 5 gives 20.
    const double top = std::ceil (highest / step) * step;
    std::vector<double> reductionTicks;
    for (double v = 0.0; v <= top; v += step)
        reductionTicks.push_back (v);

    Chart reduction ("Gain reduction over time (10 ms windows)", { "time (s)", fromSeconds, toSeconds, timeTicks },
                     { "gain reduction (dB)", 0.0, top, reductionTicks });

    for (size_t t = 0; t < traces.size(); ++t)
    {
        // Colour 0 already marks the output in the upper chart, so the traces start at 1.
        Chart::Series series { traces[t].name, Chart::colour (static_cast<int> (t) + 1), {} };
        // The traces may cover the whole programme; points outside the plotted bar are dropped
        // here.
        for (const auto& p : traces[t].reductionDb)
            if (p.x >= fromSeconds && p.x <= toSeconds)
                series.points.push_back (p);
        reduction.add (series);
    }
    reduction.setLegendPosition (juce::Justification::topRight);

    return Chart::renderStacked ({ &waveform, &reduction }, 800, 820);
}
