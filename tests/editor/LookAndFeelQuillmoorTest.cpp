/*
 * Paints labels and buttons through the look-and-feel into images and judges the pixels, so the
 * tests check what appears on screen, while the font sizes are asked for directly. The
 * look-and-feel is declared before the components that point to it and so is destroyed after them.
 * The painting tests attach it, paint, compare, and detach it again before they end.
 */
#include "editor/LookAndFeelQuillmoor.h"
#include "tests/editor/TestSnapshot.h"

#include <gtest/gtest.h>

namespace
{
// The most opaque pixel of an image: a solid glyph stem shows the text colour's own alpha.
juce::uint8 maxAlpha (const juce::Image& image)
{
    // An image with no pixels or only transparent ones gives 0, which matches none of the expected
    // alphas, so a label that draws nothing fails.
    juce::uint8 result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = juce::jmax (result, image.getPixelAt (x, y).getAlpha());
    return result;
}
} // namespace

TEST (LookAndFeelQuillmoor, TextButtonFontIsFontSizePlusTwoOrSixTenthsOfTheHeight)
{
    // The smaller of two sizes wins. Height 30 gives 18 by the six tenths, so 12 + 2 = 14 is used;
    // height 20 gives 12, below 14. Height 0 gives 0, which JUCE raises to its smallest font
    // height, 0.1.
    struct Case
    {
        int buttonHeight;
        float fontHeight;
    };
    const Case cases[] = { { 30, 14.0f }, { 20, 12.0f }, { 0, 0.1f } };

    LookAndFeelQuillmoor lf;
    juce::TextButton button;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.buttonHeight);
        // Font heights are stored as floats; 1e-5 allows for 20 * 0.6 not being exactly 12.
        EXPECT_NEAR (lf.getTextButtonFont (button, c.buttonHeight).getHeight(), c.fontHeight, 1e-5f);
    }

    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 12.0f);
}

TEST (LookAndFeelQuillmoor, DisabledLabelDrawsItsTextAtHalfAlpha)
{
    struct Case
    {
        const char* what;
        bool labelEnabled;
        bool parentEnabled;
        juce::uint8 alpha;
    };
    // 0xff * 0.5 = 127.5, which JUCE rounds to 128.
    const Case cases[] = {
        { "enabled", true, true, 255 },
        { "label disabled", false, true, 128 },
        { "parent disabled", true, false, 128 },
    };

    LookAndFeelQuillmoor lf;
    // Big enough for glyph stems that cover whole pixels.
    lf.fontSize = 40.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Component parent;
        juce::Label label ("label", "MW");
        // Set on the parent only: the label finds it through its parent, just as it counts as
        // disabled when the parent is, whatever its own flag says.
        parent.setLookAndFeel (&lf);
        parent.addAndMakeVisible (label);
        parent.setSize (120, 50);
        label.setBounds (parent.getLocalBounds());
        label.setEnabled (c.labelEnabled);
        parent.setEnabled (c.parentEnabled);

        EXPECT_EQ (maxAlpha (paintedImage (label)), c.alpha);
        parent.setLookAndFeel (nullptr);
    }
}

TEST (LookAndFeelQuillmoor, LabelIgnoresItsOwnFont)
{
    LookAndFeelQuillmoor lf;
    juce::Label plain ("plain", "12.0 dB");
    juce::Label ownFont ("ownFont", "12.0 dB");
    ownFont.setFont (juce::Font (30.0f, juce::Font::bold));

    for (auto* label : { &plain, &ownFont })
    {
        label->setLookAndFeel (&lf);
        label->setSize (80, 40);
    }

    const auto plainImage = paintedImage (plain);
    // Two blank images would be equal too, so this first makes sure that text was drawn.
    EXPECT_GT (paintedArea (plainImage), 10.0);
    EXPECT_TRUE (sameImage (plainImage, paintedImage (ownFont)));

    for (auto* label : { &plain, &ownFont })
        label->setLookAndFeel (nullptr);
}

TEST (LookAndFeelQuillmoor, LabelBackgroundHasRoundedEnds)
{
    LookAndFeelQuillmoor lf;
    // No text, so the background is all that can be painted.
    juce::Label label ("label", {});
    label.setLookAndFeel (&lf);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    label.setSize (60, 24);

    const auto image = paintedImage (label);

    // The corner pixels stay clear, while the middle of the top edge is fully red: the shape is
    // rounded but not inset.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (59, 23).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (30, 12), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (30, 0), juce::Colours::red);

    label.setLookAndFeel (nullptr);
}

TEST (LookAndFeelQuillmoor, TextButtonShowsNoBackground)
{
    LookAndFeelQuillmoor lf;
    // Without a text, anything painted could only be a background.
    juce::TextButton button;
    button.setLookAndFeel (&lf);
    button.setSize (60, 24);

    EXPECT_EQ (paintedArea (paintedImage (button)), 0.0);

    button.setLookAndFeel (nullptr);
}
