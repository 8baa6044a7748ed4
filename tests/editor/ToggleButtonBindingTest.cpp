/*
 * Runs the same checks on an image button and a text button bound to the bypass parameter: each
 * click writes the new state as one gesture, and a change made elsewhere reaches the button on its
 * timer callback without being written back.
 */
#include "tests/editor/ControlsTestProcessor.h"
#include "tests/editor/MouseEvents.h"
#include "editor/ToggleButtonBinding.h"

#include <gtest/gtest.h>

template <typename ButtonType>
struct ToggleButtonBindingTest : ::testing::Test
{
    ToggleButtonBindingTest()
    {
        button.setBounds (0, 0, 40, 20);
        button.setVisible (true);
    }

    ControlsTestProcessor processor;
    ButtonType button { processor.bypass };
};

using BoundButtons = ::testing::Types<ImageButton_Param, TextButton_Param>;
TYPED_TEST_SUITE (ToggleButtonBindingTest, BoundButtons);

TYPED_TEST (ToggleButtonBindingTest, EachClickWritesTheToggleStateAsOneGesture)
{
    // In a typed test the fixture is a dependent base class, so its members are found through
    // this.
    auto& bypass = *this->processor.bypass;
    EXPECT_EQ (this->button.getName(), "Bypass");

    for (const auto expected : { true, false })
    {
        this->processor.events.clear();
        MouseEvents::click (this->button);
        EXPECT_EQ (bypass.get(), expected);
        ASSERT_EQ (this->processor.events.size(), 3u);
        EXPECT_TRUE (this->processor.isOneCompleteGesture());
    }
}

TYPED_TEST (ToggleButtonBindingTest, FollowsTheParameterWithoutWritingBack)
{
    this->processor.bypass->setValueNotifyingHost (1.0f);
    // Drops the host's own change from the log, so any event left afterwards came from the button.
    this->processor.events.clear();

    this->button.timerCallback();

    EXPECT_TRUE (this->button.getToggleState());
    EXPECT_TRUE (this->processor.events.empty());
}
