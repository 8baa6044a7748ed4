#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// The demo's picture: one bar of the waveform before and after the compressor, and the gain
// reduction over the same bar for several settings.
class DemoPlot
{
public:
    struct Trace
    {
        juce::String name;
        std::vector<juce::Point<double>> reductionDb;
    };

    static juce::Image draw (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                             const juce::String& outputName, const std::vector<Trace>& traces, double sampleRate);

    static constexpr double fromSeconds = 2.0, toSeconds = 4.0; // the second bar
};
