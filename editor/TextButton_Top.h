#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A framed toggle button that paints itself: its text on a filled left half and "ON" or "OFF"
// on the right half.
class TextButton_Top : public juce::TextButton
{
public:
    explicit TextButton_Top (const juce::String& name);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Opaque black on a bright colour, opaque white on a dark one, judged by perceived brightness.
    static juce::Colour contrastingColour (juce::Colour colour);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButton_Top)
};
