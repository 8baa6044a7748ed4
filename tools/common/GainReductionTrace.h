#pragma once

#include "tools/common/RenderSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <vector>

// Gain reduction over time of a rendered programme: the level of the output against the level
// the same settings give for the same programme 100 dB quieter (far too quiet to be compressed,
// so it carries the same colouration and make-up without any reduction), in 10 ms windows.
class GainReductionTrace
{
public:
    struct Result
    {
        juce::AudioBuffer<float> output;
        std::vector<juce::Point<double>> reductionDb; // (seconds, dB), only where the input is audible
        double averageDb = 0.0;
        double peakDb = 0.0;
    };

    static Result render (const juce::AudioBuffer<float>& input, double sampleRate, const RenderSettings& settings);
};
