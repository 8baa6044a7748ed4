#pragma once

#include <juce_graphics/juce_graphics.h>

// Output level against input level of a steady 1 kHz sine, -60 to +6 dBFS, for COMPRESS 0 to 48.
class StaticCurve
{
public:
    static juce::Image measureAndPlot();
};
