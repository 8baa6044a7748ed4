/*
 * Checks a knob with a value label beneath it: the layout, the stripping of units, typed entry,
 * and what a host change does to an open edit. Typed text goes from the label's editor to the
 * makeup parameter when the editor closes, and a timerCallback made by hand precedes each check of
 * the label's text.
 */
#include "tests/editor/ControlsTestProcessor.h"
#include "editor/FilmstripSlider_Param_Label.h"

#include <gtest/gtest.h>

namespace
{
struct FilmstripSlider_Param_LabelTest : ::testing::Test
{
    FilmstripSlider_Param_LabelTest()
    {
        control.setSize (100, 140);
        // The first tick runs here, so a later one finds the parameter unchanged unless the test
        // has altered it.
        control.timerCallback();
    }

    // Types into the label's editor as a user would and commits it.
    void type (const juce::String& text)
    {
        control.valueLabel.showEditor();
        // A failure here ends only this helper, before the null editor would be used; the calling
        // test carries on.
        ASSERT_NE (control.valueLabel.getCurrentTextEditor(), nullptr);
        control.valueLabel.getCurrentTextEditor()->setText (text);
        control.valueLabel.hideEditor (false);
    }

    ControlsTestProcessor processor;
    FilmstripSlider_Param_Label control { processor.makeup };
};
} // namespace

TEST_F (FilmstripSlider_Param_LabelTest, LabelSitsUnderTheKnobOverlappingItByTwiceTheGap)
{
    EXPECT_EQ (control.knob.getBounds(), juce::Rectangle<int> (0, 0, 100, 114));
    // The knob's height is 140 - 32 + 6 = 114 and the label's top 140 - 32 - 6 = 102, an overlap
    // of 12.
    EXPECT_EQ (control.valueLabel.getBounds(), juce::Rectangle<int> (2, 102, 96, 32));

    control.labelHeight = 19;
    control.labelGap = 4;
    // Resizing triggers the layout, so the new label height and gap must be set first.
    control.setSize (61, 90);
    EXPECT_EQ (control.knob.getBounds(), juce::Rectangle<int> (0, 0, 61, 75));
    EXPECT_EQ (control.valueLabel.getBounds(), juce::Rectangle<int> (2, 67, 57, 19));
}

TEST (FilmstripSlider_Param_LabelUnits, UnitIsStrippedByItsLastCharacter)
{
    struct Case
    {
        const char* text;
        const char* shown;
    };

    const Case cases[] = { { "-3.0 dB", "-3.0" }, { "440 Hz", "440" }, { "20 ms", "20" }, { "50 %", "50" }, { "12.5", "12.5" }, { "fast", "fast" }, { "dB", "" }, { "%", "" } };

    for (const auto& c : cases)
        EXPECT_EQ (FilmstripSlider_Param_Label::withoutUnit (c.text), juce::String (c.shown)) << c.text;
}

TEST_F (FilmstripSlider_Param_LabelTest, TypedValuesAreReadLeniently)
{
    struct Case
    {
        const char* typed;
        float expected;
        const char* shown;
    };

    const Case cases[] = { { "12,34", 12.3f, "12.3" }, { "99", 36.0f, "36.0" }, { "-40", -12.0f, "-12.0" }, { "abc", 0.0f, "0.0" }, { "7 dB", 7.0f, "7.0" } };

    // 12.34 snaps to 12.3, while 99 and -40 are clamped to the ends of the range. The starting
    // value 5 differs from every expected result, so each entry has to write the parameter.
    for (const auto& c : cases)
    {
        *processor.makeup = 5.0f;
        control.timerCallback();
        processor.events.clear();

        type (c.typed);
        control.timerCallback();

        EXPECT_FLOAT_EQ (processor.makeup->get(), c.expected) << c.typed;
        EXPECT_EQ (control.valueLabel.getText(), juce::String (c.shown)) << c.typed;
        EXPECT_EQ (processor.events.size(), 3u) << c.typed;
        EXPECT_TRUE (processor.isOneCompleteGesture()) << c.typed;
    }
}

TEST_F (FilmstripSlider_Param_LabelTest, HostChangeDiscardsAnOpenEditAtTheNextTick)
{
    control.valueLabel.showEditor();
    control.valueLabel.getCurrentTextEditor()->setText ("30");

    control.timerCallback();
    EXPECT_TRUE (control.valueLabel.isBeingEdited()) << "an unchanged parameter leaves the edit open";

    processor.makeup->setValueNotifyingHost (processor.makeup->convertTo0to1 (-3.0f));
    control.timerCallback();

    EXPECT_FALSE (control.valueLabel.isBeingEdited());
    EXPECT_EQ (control.valueLabel.getText(), "-3.0");
    // The parameter keeps the host's value, which shows that closing the editor did not commit the
    // typed 30.
    EXPECT_FLOAT_EQ (processor.makeup->get(), -3.0f);
}
