/*
 * Checks that controls bound to parameters take over their ranges and values, and that they follow
 * later changes without writing back. The fixture builds the controls on one processor, with two
 * of them sharing the timing parameter and two the bypass. No test waits for a timer: tickAll()
 * makes the controls look at their parameters, and the processor's event log shows whether
 * anything was written.
 */
#include "tests/editor/ControlsTestProcessor.h"
#include "editor/ComboBox_Param.h"
#include "editor/FilmstripSliderBinding.h"
#include "editor/FilmstripSlider_Param_Label.h"
#include "editor/RadioButton.h"
#include "editor/ToggleButtonBinding.h"

#include <gtest/gtest.h>

// Every bound control, as the editor builds them, against one processor.
struct ParameterBindingTest : ::testing::Test
{
    ParameterBindingTest()
    {
        // The items go in before the first tick, since a combo box can only select an item it
        // holds. Clearing the log last lets each test start with an empty one.
        vuModeBox.addItem ("GR", 1);
        vuModeBox.addItem ("VU", 2);
        tickAll();
        processor.events.clear();
    }

    void tickAll()
    {
        // The list needs its type spelled out because the pointers are of different classes. The
        // make-up control appears twice, as itself and as its inner knob, because each has a timer
        // of its own.
        for (auto* timer : std::initializer_list<juce::Timer*> { &compressKnob, &makeupKnob, &makeupKnob.knob, &timingSwitch,
                                                                 &timingRow, &vuModeBox, &bypassImage, &bypassText })
            timer->timerCallback();
    }

    // Declared first, so that its parameters exist before the controls bind to them and outlive
    // them.
    ControlsTestProcessor processor;
    FilmstripSlider_Param compressKnob { processor.compress };
    FilmstripSlider_Param_Label makeupKnob { processor.makeup };
    FilmstripSlider_Param_Choice timingSwitch { processor.timing };
    RadioButton timingRow { processor.timing };
    ComboBox_Param vuModeBox { processor.vuMode };
    ImageButton_Param bypassImage { processor.bypass };
    TextButton_Param bypassText { processor.bypass };
};

TEST_F (ParameterBindingTest, ControlsTakeTheParameterRangesAndDefaults)
{
    struct Case
    {
        FilmstripSlider* slider;
        const char* name;
        double start, end, interval, resetValue, value;
    };

    *processor.compress = 12.5f;
    // Drops whatever the assignment logged, so the last check sees only what building the knob
    // causes.
    processor.events.clear();
    // Built after the change and not part of tickAll(), so 12.5 can only come from its
    // construction. Its reset value must still be the default, 0.
    FilmstripSlider_Param freshKnob (processor.compress);

    const Case cases[] = { { &freshKnob, "Compress", 0.0, 48.0, 0.1, 0.0, 12.5 },
                           { &makeupKnob.knob, "Makeup", -12.0, 36.0, 0.1, 0.0, 0.0 },
                           { &timingSwitch, "Timing", 0.0, 2.0, 1.0, 1.0, 1.0 } };

    // The ranges come from float parameters: a tolerance of float precision.
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.slider->getName(), c.name);
        EXPECT_NEAR (c.slider->getMinimum(), c.start, 1e-6) << c.name;
        EXPECT_NEAR (c.slider->getMaximum(), c.end, 1e-6) << c.name;
        EXPECT_NEAR (c.slider->getInterval(), c.interval, 1e-6) << c.name;
        EXPECT_EQ (c.slider->resetValue, c.resetValue) << c.name;
        EXPECT_NEAR (c.slider->getValue(), c.value, 1e-6) << c.name << " shows the value at once";
    }

    EXPECT_EQ (bypassText.getButtonText(), "Bypass");
    EXPECT_TRUE (processor.events.empty()) << "construction writes nothing";
}

TEST_F (ParameterBindingTest, StateRestoreReachesEveryControlWithinOneTick)
{
    // What a state restore or the host's automation does: set each parameter directly.
    const std::pair<juce::RangedAudioParameter*, float> restored[] = {
        { processor.compress, 30.0f }, { processor.makeup, -6.0f }, { processor.timing, 2.0f }, { processor.vuMode, 1.0f }, { processor.bypass, 1.0f }
    };

    // The call takes a normalised value: timing 2, the end of its range 0 to 2, goes in as 1.0.
    for (const auto& [parameter, value] : restored)
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));

    // The changes above are not the controls' doing; what is logged from here on would be an echo.
    processor.events.clear();
    tickAll();

    EXPECT_NEAR (compressKnob.getValue(), 30.0, 1e-6);
    EXPECT_NEAR (makeupKnob.knob.getValue(), -6.0, 1e-6);
    EXPECT_EQ (makeupKnob.valueLabel.getText(), "-6.0");
    EXPECT_EQ (timingSwitch.getValue(), 2.0);
    EXPECT_TRUE (timingRow.buttons[2]->getToggleState());
    // Button 1 stands for the default choice, so it has to go off when button 2 comes on.
    EXPECT_FALSE (timingRow.buttons[1]->getToggleState());
    EXPECT_EQ (vuModeBox.getSelectedItemIndex(), 1);
    EXPECT_TRUE (bypassImage.getToggleState());
    EXPECT_TRUE (bypassText.getToggleState());

    auto selectedId = vuModeBox.getSelectedIdAsValue();
    vuModeBox.valueChanged (selectedId); // the box's own asynchronous report of its new selection
    EXPECT_TRUE (processor.events.empty()) << "following the parameters writes nothing back";
}
