#pragma once

#include <juce_graphics/juce_graphics.h>

// Gain reduction over time for a 1 kHz tone burst (a step up and, a second later, back down)
// in each TIME CONSTANTS position: the attack and the release side by side.
class TimingResponse
{
public:
    static juce::Image measureAndPlot();
};
