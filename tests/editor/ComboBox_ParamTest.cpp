#include "tests/editor/ControlsTestProcessor.h"
#include "tests/editor/MouseEvents.h"
#include "editor/ComboBox_Param.h"

#include <gtest/gtest.h>

namespace
{
struct ComboBox_ParamTest : ::testing::Test
{
    ComboBox_ParamTest()
    {
        box.setBounds (0, 0, 60, 20);
    }

    // What the message loop does after a change of the selection: the box hears of its own
    // selected-id value asynchronously.
    void deliverSelectionChange()
    {
        auto selectedId = box.getSelectedIdAsValue();
        box.valueChanged (selectedId);
    }

    ControlsTestProcessor processor;
    ComboBox_Param box { processor.vuMode };
};
} // namespace

TEST_F (ComboBox_ParamTest, ClickSelectsTheOtherItemAndWritesItsIndexAsOneGesture)
{
    EXPECT_EQ (box.getName(), "VuMode");
    EXPECT_EQ (box.getSelectedItemIndex(), -1) << "no items yet";

    box.addItem ("GR", 11);
    box.addItem ("VU", 12);
    box.timerCallback();
    deliverSelectionChange();
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    EXPECT_TRUE (processor.events.empty()) << "following the parameter writes nothing";

    box.mouseDown (MouseEvents::at (box, { 30.0f, 10.0f }));
    deliverSelectionChange();
    EXPECT_EQ (processor.vuMode->getIndex(), 1);
    ASSERT_EQ (processor.events.size(), 3u);
    EXPECT_TRUE (processor.isOneCompleteGesture());
}

// The poll runs on a timer of its own and can come at any moment after a click, before the
// message loop has delivered anything; it must not put the old choice back.
TEST_F (ComboBox_ParamTest, PollBetweenAClickAndItsNotificationKeepsTheClick)
{
    box.addItem ("GR", 11);
    box.addItem ("VU", 12);
    box.timerCallback();
    deliverSelectionChange();

    box.mouseDown (MouseEvents::at (box, { 30.0f, 10.0f }));
    box.timerCallback();
    deliverSelectionChange();
    box.timerCallback();

    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    EXPECT_EQ (processor.vuMode->getIndex(), 1);
}

TEST_F (ComboBox_ParamTest, ChoiceWithoutAnItemSelectsNothingAndKeepsTheParameter)
{
    box.addItem ("GR", 1);
    box.timerCallback();
    deliverSelectionChange();
    ASSERT_EQ (box.getSelectedItemIndex(), 0);

    processor.vuMode->setValueNotifyingHost (1.0f);
    box.timerCallback();
    deliverSelectionChange();

    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_EQ (processor.vuMode->getIndex(), 1) << "an empty selection must not write choice 0";
}
