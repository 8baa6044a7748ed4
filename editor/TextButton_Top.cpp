/*
 * Paints a toggle button in two halves, using one colour for frame, fill and state text, and a
 * contrasting black or white for the label on the filled half.
 */
#include "editor/TextButton_Top.h"

#include <cmath>

TextButton_Top::TextButton_Top (const juce::String& name)
    : juce::TextButton (name)
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);
    setButtonText (name);
}

void TextButton_Top::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = getWidth();
    const auto h = getHeight();

    // A smaller size would leave no room for the halves computed below.
    if (w < 2 || h < 2)
        return;

    const auto colour = findColour (juce::TextButton::textColourOnId);
    const auto cornerSize = 0.18f * (float) h;
    // Whole pixels: a width of 80 gives halves of 39, the right one starting at x = 40.
    const auto halfWidth = (w - 1) / 2;

    g.setColour (colour);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) (w - 1), (float) (h - 1), cornerSize, 0.07f * (float) h);

    juce::Path leftHalf;
    leftHalf.addRoundedRectangle (0.5f, 0.5f, (float) halfWidth, (float) (h - 1), cornerSize, cornerSize,
                                  true, false, true, false);
    g.fillPath (leftHalf);

    g.setFont (0.6f * (float) (h - 1));
    g.drawText (getToggleState() ? "ON" : "OFF", halfWidth + 1, 1, halfWidth, h - 1,
                juce::Justification::centred, true);

    g.setColour (contrastingColour (colour));
    g.drawText (getButtonText(), 1, 1, halfWidth, h - 1, juce::Justification::centred, true);
}

juce::Colour TextButton_Top::contrastingColour (juce::Colour colour)
{
    const auto r = colour.getFloatRed();
    const auto gr = colour.getFloatGreen();
    const auto b = colour.getFloatBlue();
    // The weights add up to 1, so white gives 1. Pure green gives about 0.83 and gets black text;
    // pure red gives about 0.49 and gets white.
    const auto brightness = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);

    return brightness >= 0.5f ? juce::Colours::black : juce::Colours::white;
}
