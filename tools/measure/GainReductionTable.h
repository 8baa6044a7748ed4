#pragma once

#include <juce_core/juce_core.h>

// Steady-state gain reduction of a 1 kHz sine at -20 and -6 dBFS for COMPRESS 0 to 48 in each
// TIME CONSTANTS position, as a markdown table.
class GainReductionTable
{
public:
    static juce::String measureAsMarkdown();
};
