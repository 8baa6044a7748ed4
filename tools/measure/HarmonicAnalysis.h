#pragma once

#include <juce_graphics/juce_graphics.h>

// The harmonics of a 1 kHz sine at three input levels, relative to the fundamental, with the
// total harmonic distortion of each.
class HarmonicAnalysis
{
public:
    static juce::Image measureAndPlot();
};
