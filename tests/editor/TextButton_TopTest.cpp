/*
 * Checks two rules of the top button: whether black or white contrasts with a given colour, and
 * that a button one pixel wide paints nothing.
 */
#include "editor/TextButton_Top.h"
#include "tests/editor/TestSnapshot.h"

#include <gtest/gtest.h>

TEST (TextButton_Top, ContrastingColourFollowsPerceivedBrightness)
{
    struct Case
    {
        juce::uint32 argb;
        juce::Colour expected;
    };
    // Brightness is the root of the weighted squares, and one half divides the results: full red
    // gives sqrt (0.241) = 0.49, so white, and full green sqrt (0.691) = 0.83, so black.
    const Case cases[] = {
        { 0xffc7c9c9, juce::Colours::black }, // the panel's light grey
        { 0xf1181818, juce::Colours::white }, // the panel's near-black
        { 0xff808080, juce::Colours::black }, // brightness 0.502
        { 0xff7f7f7f, juce::Colours::white }, // brightness 0.498
        { 0xff00ff00, juce::Colours::black }, // green weighs 0.691
        { 0xffff0000, juce::Colours::white }, // red weighs 0.241: brightness 0.49
        { 0xffffff00, juce::Colours::black },
        { 0xff0000ff, juce::Colours::white },
        { 0x00ffffff, juce::Colours::black }, // alpha plays no part
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.argb).toStdString());
        EXPECT_EQ (TextButton_Top::contrastingColour (juce::Colour (c.argb)), c.expected);
    }
}

TEST (TextButton_Top, DrawsNothingWhenNarrowerThanTwoPixels)
{
    TextButton_Top button ("Top");
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);

    button.setSize (1, 20);
    EXPECT_EQ (paintedArea (paintedImage (button)), 0.0);

    // The same button must draw once it is wider, which shows that the width alone kept it empty.
    button.setSize (40, 20);
    EXPECT_GT (paintedArea (paintedImage (button)), 10.0);
}
