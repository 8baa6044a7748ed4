/*
 * Paints a radio-style text button off screen and checks the pixels: nothing for an empty text,
 * square corners on joined sides, and a filled shape with dark text when on. The fixture gives the
 * button its look-and-feel and a fixed size; tests then set the text, toggle state or joined edges
 * and paint again, since an image shows just the state at the time it was painted.
 */
#include "editor/LookAndFeelQuillmoor.h"
#include "editor/TextButton_Radio.h"
#include "tests/editor/TestSnapshot.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour lightGrey (0xffc7c9c9);

struct RadioFixture : ::testing::Test
{
    RadioFixture()
    {
        button.setLookAndFeel (&lf);
        button.setSize (width, height);
    }
    // JUCE expects no component to be using a LookAndFeel when it is destroyed, so the button lets
    // go of it first. Declaring lf above the button also makes it outlive the button.
    ~RadioFixture() override { button.setLookAndFeel (nullptr); }

    static constexpr int width = 60;
    static constexpr int height = 24;
    LookAndFeelQuillmoor lf;
    TextButton_Radio button { "A" };
};

} // namespace

TEST_F (RadioFixture, EmptyTextDrawsNothingOnOrOff)
{
    button.setButtonText ({});

    for (auto on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        // Exactly zero: a single faint pixel would fail.
        EXPECT_EQ (paintedArea (paintedImage (button)), 0.0);
    }
}

TEST_F (RadioFixture, CornersAreSquareWhereTheButtonJoinsANeighbour)
{
    struct Case
    {
        const char* what;
        int flags;
        bool topLeft, topRight, bottomLeft, bottomRight; // true: square corner
    };
    // A joined side squares both corners it touches, so joining on the right squares the top right
    // and bottom right.
    const Case cases[] = {
        { "alone", 0, false, false, false, false },
        { "joined on the right", juce::Button::ConnectedOnRight, false, true, false, true },
        { "joined on the left", juce::Button::ConnectedOnLeft, true, false, true, false },
        { "joined on top", juce::Button::ConnectedOnTop, true, true, false, false },
        { "joined below", juce::Button::ConnectedOnBottom, false, false, true, true },
    };

    button.setToggleState (true, juce::dontSendNotification);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Replaces the flags of the case before rather than adding to them.
        button.setConnectedEdges (c.flags);
        const auto image = paintedImage (button);

        const struct
        {
            int x, y;
            bool square;
        } corners[] = { { 0, 0, c.topLeft },
                        { width - 1, 0, c.topRight },
                        { 0, height - 1, c.bottomLeft },
                        { width - 1, height - 1, c.bottomRight } };

        // A square corner's outline covers the outermost pixel (the rasteriser may leave 1 %
        // of it out); a rounded corner (radius 4.3 px) leaves it empty.
        for (const auto& corner : corners)
        {
            SCOPED_TRACE ((juce::String (corner.x) + ", " + juce::String (corner.y)).toStdString());
            const auto alpha = image.getPixelAt (corner.x, corner.y).getAlpha();
            // 1 % of 255 is about 2.6, so a square corner should read 252 or more; 250 leaves a
            // little room.
            if (corner.square)
                EXPECT_GE (alpha, 250);
            else
                EXPECT_EQ (alpha, 0);
        }
    }
}

TEST_F (RadioFixture, OnFillsTheShapeAndDrawsTheTextInTheContrastingColour)
{
    button.setConnectedEdges (juce::Button::ConnectedOnRight);

    // Unpainted pixels read as black with brightness 0, so the alpha test is what keeps them out
    // of the count.
    const auto countDark = [] (const juce::Image& image) {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getBrightness() < 0.2f && image.getPixelAt (x, y).getAlpha() > 200;
        return n;
    };

    button.setToggleState (false, juce::dontSendNotification);
    const auto off = paintedImage (button);
    button.setToggleState (true, juce::dontSendNotification);
    const auto on = paintedImage (button);

    // Inside the frame, away from the centred text.
    EXPECT_EQ (off.getPixelAt (6, height / 2).getAlpha(), 0);
    EXPECT_EQ (on.getPixelAt (6, height / 2), lightGrey);

    // Off: light text on nothing; on: black text on the light fill.
    EXPECT_EQ (countDark (off), 0);
    EXPECT_GT (countDark (on), 5);
}
