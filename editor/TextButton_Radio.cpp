/*
 * Paints one segment in the "on" text colour: an outline, a fill when toggled on, and the text
 * over it. The text then takes a contrasting colour to stay readable on the fill.
 */
#include "editor/TextButton_Radio.h"

TextButton_Radio::TextButton_Radio (const juce::String& name)
    : TextButton_Top (name)
{
}

void TextButton_Radio::paintButton (juce::Graphics& g, bool, bool)
{
    if (getButtonText().isEmpty())
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    const auto colour = findColour (juce::TextButton::textColourOnId);
    const auto cornerSize = 0.18f * (float) h;
    const auto left = isConnectedOnLeft();
    const auto right = isConnectedOnRight();
    const auto top = isConnectedOnTop();
    const auto bottom = isConnectedOnBottom();

    juce::Path shape;
    // A corner is round only if neither of its sides is joined: a segment connected on the right
    // alone keeps its left corners round and has both right ones square.
    shape.addRoundedRectangle (0.5f, 0.5f, (float) (w - 1), (float) (h - 1), cornerSize, cornerSize,
                               ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));

    g.setColour (colour);
    g.strokePath (shape, juce::PathStrokeType (0.07f * (float) h));

    if (getToggleState())
        g.fillPath (shape);

    g.setFont (0.6f * (float) (h - 1));
    g.setColour (getToggleState() ? contrastingColour (colour) : colour);
    g.drawText (getButtonText(), 1, 1, w - 1, h - 1, juce::Justification::centred, true);
}
