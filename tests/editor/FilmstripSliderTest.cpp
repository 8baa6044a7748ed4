/*
 * Checks how a filmstrip slider picks and draws the frame for its value, and how clicks, drags and
 * wheel turns reach the bound parameter. The strip tests give each frame a colour that encodes its
 * number, render the control to an image and read the number back from the centre pixel. Where a
 * test writes the parameter, it calls timerCallback by hand so that the control follows before it
 * is painted or clicked. The processor logs parameter events, and tests that count them clear the
 * log after their set-up writes.
 */
#include "tests/editor/ControlsTestProcessor.h"
#include "tests/editor/MouseEvents.h"
#include "editor/FilmstripSliderBinding.h"

#include <gtest/gtest.h>

namespace
{
constexpr int frameSize = 8;

// Frame k is filled with a colour that encodes k, so a painted pixel tells the frame drawn.
juce::Colour frameColour (int k) { return juce::Colour ((juce::uint8) k, (juce::uint8) (255 - k), 77); }

// Frames are stacked downwards, frame k filling rows 8k to 8k + 7, so 144 frames give an image 8
// wide and 1152 high. Numbers above 255 would not fit the colour.
juce::Image makeFilmstrip (int frames)
{
    juce::Image strip (juce::Image::ARGB, frameSize, frameSize * frames, true);
    juce::Graphics g (strip);

    for (int k = 0; k < frames; ++k)
    {
        g.setColour (frameColour (k));
        g.fillRect (0, k * frameSize, frameSize, frameSize);
    }

    return strip;
}

// Paints off screen at scale 1, so the snapshot has the component's own size and the component's
// width and height can index it.
juce::Colour centrePixel (juce::Component& c)
{
    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    return snapshot.getPixelAt (c.getWidth() / 2, c.getHeight() / 2);
}

int frameShown (juce::Component& c)
{
    return centrePixel (c).getRed();
}

struct FilmstripSliderTest : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so parameter values and logged events don't
    // carry over from one test to the next.
    ControlsTestProcessor processor;
};
} // namespace

TEST_F (FilmstripSliderTest, SetFilmstripDividesTheHeightIntoFrames)
{
    struct Case
    {
        int width, height, frames, expectedFrameHeight;
    };

    // The height is divided in whole numbers: 100 / 3 gives 33, and the one row left over belongs
    // to no frame.
    for (const auto c : { Case { 1, 27072, 144, 188 }, Case { 2, 438, 3, 146 }, Case { 3, 100, 3, 33 } })
    {
        FilmstripSlider slider ("knob");
        slider.setFilmstrip (juce::Image (juce::Image::ARGB, c.width, c.height, true), c.frames);
        EXPECT_EQ (slider.numFrames, c.frames);
        EXPECT_EQ (slider.frameHeight, c.expectedFrameHeight) << c.height << " / " << c.frames;
        EXPECT_EQ (slider.frameWidth, c.width);
    }

    FilmstripSlider slider ("knob");
    // A null image leaves no frames, whatever count is passed with it.
    slider.setFilmstrip ({}, 144);
    EXPECT_EQ (slider.numFrames, 0);
}

TEST_F (FilmstripSliderTest, KnobPaintsTheFrameOfItsValue)
{
    struct Case
    {
        float value;
        int frame;
    };

    FilmstripSlider_Param knob (processor.compress);
    knob.setSize (frameSize, frameSize);
    knob.setFilmstrip (makeFilmstrip (144), 144);

    // 24 is frame 71.5, which rounds to the even 72; 0.1 is frame 0.298.
    for (const auto c : { Case { 0.0f, 0 }, Case { 48.0f, 143 }, Case { 24.0f, 72 }, Case { 0.1f, 0 }, Case { 12.0f, 36 } })
    {
        *processor.compress = c.value;
        // The control takes over the parameter's value in its timer callback; calling it here
        // makes that happen before the paint. Value 12 then lies at 12 / 48 * 143 = 35.75, which
        // draws frame 36.
        knob.timerCallback();
        EXPECT_EQ (frameShown (knob), c.frame) << "value " << c.value;
    }
}

TEST_F (FilmstripSliderTest, SwitchPaintsOneFramePerChoice)
{
    FilmstripSlider_Param_Choice timingSwitch (processor.timing);
    timingSwitch.setSize (frameSize, frameSize);
    // With as many frames as choices, the choice index is also the frame number.
    timingSwitch.setFilmstrip (makeFilmstrip (3), 3);

    for (int index = 0; index < 3; ++index)
    {
        *processor.timing = index;
        timingSwitch.timerCallback();
        EXPECT_EQ (frameShown (timingSwitch), index);
    }
}

TEST_F (FilmstripSliderTest, DisabledKnobDrawsItsFrameAtAThirdOfFullOpacity)
{
    juce::Component parent;
    FilmstripSlider_Param knob (processor.compress);
    parent.addAndMakeVisible (knob);
    knob.setSize (frameSize, frameSize);
    knob.setFilmstrip (makeFilmstrip (144), 144);

    EXPECT_EQ (centrePixel (knob).getAlpha(), 255);
    // Disabling the parent is enough, because a JUCE component counts as enabled only while its
    // parents are too.
    parent.setEnabled (false);
    // 0.333 of 255 is 84.9; allow one step for the renderer's rounding.
    EXPECT_NEAR (centrePixel (knob).getAlpha(), 85, 1);
}

TEST_F (FilmstripSliderTest, WithoutFilmstripDrawsTheVectorKnobWithItsPointer)
{
    FilmstripSlider knob ("knob");
    knob.setRange (0.0, 1.0);
    knob.setSize (100, 100);
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::red);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::blue);
    // A strip of one frame can't show a value, so the vector knob is expected in its place.
    knob.setFilmstrip (makeFilmstrip (1), 1);

    // r = 48: the pointer runs 40.3 pixels from the centre, 2.14 radians either side of up.
    const auto pointerPixel = [&knob] (double angle) {
        const auto snapshot = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
        // Angles run clockwise from straight up, hence plus sine for x and minus cosine for y. At
        // 30 pixels out the sample lies within the pointer's 40.3; angle -2.14 gives pixel (25,
        // 66).
        return snapshot.getPixelAt (juce::roundToInt (50.0 + 30.0 * std::sin (angle)),
                                    juce::roundToInt (50.0 - 30.0 * std::cos (angle)));
    };

    knob.setValue (0.0);
    // At the minimum the pointer lies at -2.14 and the mirrored position shows the fill colour; at
    // the maximum the two swap.
    EXPECT_EQ (pointerPixel (-2.14), juce::Colours::white);
    EXPECT_EQ (pointerPixel (2.14), juce::Colours::blue);

    knob.setValue (1.0);
    EXPECT_EQ (pointerPixel (2.14), juce::Colours::white);
    EXPECT_EQ (pointerPixel (-2.14), juce::Colours::blue);

    const auto snapshot = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
    // (20, 80) is 42.4 pixels from the centre, within the radius of 48; (5, 5) is 63.6 away.
    EXPECT_EQ (snapshot.getPixelAt (20, 80), juce::Colours::red) << "the body outside the dial";
    EXPECT_EQ (snapshot.getPixelAt (5, 5).getAlpha(), 0) << "outside the body";
}

TEST_F (FilmstripSliderTest, ResetClicksWriteTheDefaultAsOneGesture)
{
    struct Case
    {
        const char* name;
        juce::ModifierKeys mods;
        int clicks;
    };

    const Case cases[] = { { "double-click", juce::ModifierKeys::leftButtonModifier, 2 },
                           { "Option-click", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier, 1 } };

    for (const auto& c : cases)
    {
        FilmstripSlider_Param knob (processor.makeup);
        knob.setSize (60, 60);
        *processor.makeup = 20.0f;
        knob.timerCallback();
        // Setting the parameter to 20 can itself be logged, so the log is emptied before the click
        // whose events are counted.
        processor.events.clear();

        MouseEvents::click (knob, c.mods, c.clicks);

        EXPECT_EQ (processor.makeup->get(), 0.0f) << c.name;
        // A reset is a gesture begin, one value change and a gesture end.
        EXPECT_EQ (processor.events.size(), 3u) << c.name;
        EXPECT_TRUE (processor.isOneCompleteGesture()) << c.name;

        processor.events.clear();
        MouseEvents::click (knob, c.mods, c.clicks);
        EXPECT_TRUE (processor.events.empty()) << c.name << ": a reset at the default sends nothing";
    }

    FilmstripSlider_Param_Choice timingSwitch (processor.timing);
    timingSwitch.setSize (60, 60);
    *processor.timing = 2;
    // The switch starts from 2 because its default is 1; starting at the default would hide a
    // reset that did nothing.
    timingSwitch.timerCallback();
    MouseEvents::click (timingSwitch, juce::ModifierKeys::leftButtonModifier, 2);
    EXPECT_EQ (processor.timing->getIndex(), 1) << "the switch returns to its default, slow";

    *processor.timing = 2;
    timingSwitch.timerCallback();
    timingSwitch.setEnabled (false);
    MouseEvents::click (timingSwitch, juce::ModifierKeys::leftButtonModifier, 2);
    EXPECT_EQ (processor.timing->getIndex(), 2) << "a disabled switch ignores the reset";
}

TEST_F (FilmstripSliderTest, DragIsOneGestureAndTheMouseAfterAResetIsIgnored)
{
    FilmstripSlider_Param knob (processor.makeup);
    knob.setSize (60, 60);
    const juce::Point<float> start (30.0f, 30.0f);
    const juce::Point<float> moved (30.0f, 5.0f);
    const auto left = juce::ModifierKeys::leftButtonModifier;

    // 25 pixels up of the 250 for the whole range: a tenth of 48 dB.
    knob.mouseDown (MouseEvents::at (knob, start));
    knob.mouseDrag (MouseEvents::at (knob, moved, left, 1, start));
    knob.mouseUp (MouseEvents::at (knob, moved, {}, 1, start));
    EXPECT_FLOAT_EQ (processor.makeup->get(), 4.8f);
    ASSERT_EQ (processor.events.front().kind, ControlsTestProcessor::Event::gestureBegin);
    EXPECT_EQ (processor.events.back().kind, ControlsTestProcessor::Event::gestureEnd);
    EXPECT_EQ (processor.countOf (ControlsTestProcessor::Event::gestureBegin), 1);

    // The second press of a double-click resets; moving before the release must not drag the
    // value back from where the first press started.
    knob.mouseDown (MouseEvents::at (knob, start, left, 2));
    // Three pixels would be 3 / 250 * 48 = 0.576 dB if this drag counted, enough to move the value
    // off 0.
    knob.mouseDrag (MouseEvents::at (knob, start + juce::Point<float> (0.0f, 3.0f), left, 2, start));
    knob.mouseUp (MouseEvents::at (knob, start, {}, 2, start));
    EXPECT_EQ (processor.makeup->get(), 0.0f);
}

TEST_F (FilmstripSliderTest, ShiftWheelMovesByOneStep)
{
    struct Case
    {
        float deltaY;
        bool shift;
        float expected;
    };

    FilmstripSlider_Param knob (processor.compress);
    knob.setSize (60, 60);

    // Without Shift the same wheel event moves 0.0075 of the range, 0.36 snapped to 0.4.
    for (const auto c : { Case { 0.05f, true, 10.1f }, Case { -0.05f, true, 9.9f }, Case { 0.05f, false, 10.4f } })
    {
        *processor.compress = 10.0f;
        knob.timerCallback();
        processor.events.clear();

        // The sign of the delta gives the direction. With Shift, 0.05 moves the value by one step
        // of 0.1; the flags describe a wheel that is not reversed, smooth or inertial.
        juce::MouseWheelDetails wheel { 0.0f, c.deltaY, false, false, false };
        knob.mouseWheelMove (MouseEvents::at (knob, { 30.0f, 30.0f }, c.shift ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys()),
                             wheel);

        EXPECT_FLOAT_EQ (processor.compress->get(), c.expected) << c.deltaY << (c.shift ? " with Shift" : "");
        EXPECT_EQ (processor.countOf (ControlsTestProcessor::Event::gestureBegin), 1);
        EXPECT_EQ (processor.countOf (ControlsTestProcessor::Event::gestureEnd), 1);
    }
}

namespace
{
// A frame source whose frames tell the frame and the set they were asked for: the red channel
// the frame, the blue one 255 for the doubled set.
juce::Image encodedFrame (int frame, Artwork::Resolution resolution)
{
    const auto doubled = resolution == Artwork::Resolution::doubled;
    // The last argument leaves the pixels uncleared, so the fill below has to cover the whole
    // image.
    juce::Image image (juce::Image::ARGB, doubled ? 2 * frameSize : frameSize, doubled ? 2 * frameSize : frameSize,
                       false);
    image.clear (image.getBounds(), juce::Colour ((juce::uint8) frame, 0, (juce::uint8) (doubled ? 255 : 0)));
    return image;
}
} // namespace

TEST_F (FilmstripSliderTest, FrameSourceGivesTheFrameShownInTheSetTheScreenWants)
{
    FilmstripSlider_Param knob (processor.compress);
    knob.setSize (frameSize * 4, frameSize * 4);
    knob.setFrames (&encodedFrame, 144);

    struct Case
    {
        float value;
        float displayScale;
        int frame;
        bool doubled;
    };
    // the window's standard scale draws 0.6 window pixels per artwork pixel
    const Case cases[] = { { 0.0f, 1.0f, 0, false }, { 48.0f, 1.0f, 143, false }, { 24.0f, 2.0f, 72, true } };
    // At display scale 2 the 0.6 becomes 1.2 screen pixels per artwork pixel, more than the plain
    // set holds, so the doubled set is expected; at scale 1 the plain one is enough.
    for (const auto& c : cases)
    {
        // The value is set on the slider directly and silently, so this test needs no timer
        // callback.
        knob.setValue (c.value, juce::dontSendNotification);
        const auto snapshot = knob.createComponentSnapshot (knob.getLocalBounds(), true, c.displayScale);
        // The snapshot grows with the display scale, to 64 by 64 at scale 2, so the centre comes
        // from its own size; centrePixel is fixed at scale 1.
        const auto pixel = snapshot.getPixelAt (snapshot.getWidth() / 2, snapshot.getHeight() / 2);
        EXPECT_EQ (pixel.getRed(), c.frame) << c.value;
        EXPECT_EQ (pixel.getBlue() == 255, c.doubled) << c.value;
    }
}
