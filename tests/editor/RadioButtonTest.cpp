/*
 * Checks a row of three joined radio buttons bound to the processor's timing parameter, in both
 * directions: the row lights the button at the parameter's index, and a click writes that button's
 * index as one gesture. The fixture calls the row's timer callback by hand instead of waiting for
 * it, then empties the event log, so a test starts with the buttons up to date and no events
 * counted.
 */
#include "tests/editor/ControlsTestProcessor.h"
#include "tests/editor/MouseEvents.h"
#include "editor/RadioButton.h"

#include <gtest/gtest.h>

namespace
{
struct RadioButtonTest : ::testing::Test
{
    RadioButtonTest()
    {
        row.setVisible (true);
        row.timerCallback();
        processor.events.clear();
    }

    std::vector<bool> states() const
    {
        std::vector<bool> on;
        for (auto* b : row.buttons)
            on.push_back (b->getToggleState());
        return on;
    }

    // Must stay above the row, which is built from its timing parameter and is destroyed before
    // it.
    ControlsTestProcessor processor;
    RadioButton row { processor.timing };
};
} // namespace

TEST_F (RadioButtonTest, ThreeJoinedButtonsShareTheWidth)
{
    ASSERT_EQ (row.buttons.size(), 3);
    EXPECT_EQ (row.getBounds(), juce::Rectangle<int> (0, 0, 95, 100));

    // 95 / 3 rounds down to 31, so the buttons end at 93 and the last two pixels stay empty.
    const juce::Rectangle<int> expected[] = { { 0, 0, 31, 100 }, { 31, 0, 31, 100 }, { 62, 0, 31, 100 } };
    const int edges[] = { juce::Button::ConnectedOnRight, juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (row.buttons[i]->getBounds(), expected[i]);
        EXPECT_EQ (row.buttons[i]->getConnectedEdgeFlags(), edges[i]);
        EXPECT_EQ (row.buttons[i]->getRadioGroupId(), 4444);
    }

    EXPECT_EQ (states(), (std::vector<bool> { false, true, false })) << "the default, slow";
}

TEST_F (RadioButtonTest, ClickWritesOnlyTheClickedIndex)
{
    MouseEvents::click (*row.buttons[2]);

    EXPECT_EQ (processor.timing->getIndex(), 2);
    ASSERT_EQ (processor.events.size(), 3u);
    EXPECT_TRUE (processor.isOneCompleteGesture());
    // Index 2 of 0 to 2 is 2 / 2 = 1.0 in normalised form.
    EXPECT_FLOAT_EQ (processor.events[1].normalisedValue, 1.0f);
    EXPECT_EQ (states(), (std::vector<bool> { false, false, true }));

    processor.events.clear();
    MouseEvents::click (*row.buttons[2]);
    EXPECT_TRUE (processor.events.empty()) << "clicking the selected button again";
    EXPECT_EQ (states(), (std::vector<bool> { false, false, true }));
}

TEST_F (RadioButtonTest, ClickAfterAnUnseenHostChangeWritesOnlyTheClickedIndex)
{
    // The row still shows "slow" when the host moves the parameter and the user clicks "fast".
    processor.timing->setValueNotifyingHost (1.0f);
    // Leaves the click's events alone in the log for the count below.
    processor.events.clear();

    MouseEvents::click (*row.buttons[0]);

    EXPECT_EQ (processor.timing->getIndex(), 0);
    ASSERT_EQ (processor.events.size(), 3u) << "the button switched off must not write its index";
    EXPECT_TRUE (processor.isOneCompleteGesture());
    EXPECT_FLOAT_EQ (processor.events[1].normalisedValue, 0.0f);
}
