#pragma once

#include <juce_graphics/juce_graphics.h>

// Small-signal frequency response (a quiet sine, measured frequency by frequency) at COMPRESS
// 0, 24 and 48.
class FrequencyResponse
{
public:
    static juce::Image measureAndPlot();
};
