#pragma once

#include <juce_core/juce_core.h>

// Value text of the two gain-like parameters: one decimal, shortened to maximumLength
// characters when that is positive, then " dB".
juce::String decibelValueText (float value, int maximumLength);
