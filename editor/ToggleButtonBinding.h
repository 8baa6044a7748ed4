#pragma once

#include "editor/CompleteGesture.h"
#include "editor/ImageButton_Quillmoor.h"
#include "editor/TextButton_Quillmoor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A toggling button bound to a boolean parameter: named after it, it follows the parameter
// by polling every 100 ms and writes its toggle state after every click as one gesture.
// ButtonBase is one of the styled buttons, constructed from a name.
template <typename ButtonBase>
class ToggleButtonBinding : public ButtonBase,
                            public juce::Timer
{
public:
    explicit ToggleButtonBinding (juce::AudioParameterBool* parameterToControl)
        : ButtonBase (parameterToControl->getName (256)),
          parameter (parameterToControl)
    {
        startTimer (100);
        timerCallback();
    }

    using ButtonBase::clicked;

    void clicked() override { CompleteGesture::write (*parameter, this->getToggleState()); }

    void timerCallback() override
    {
        const auto state = parameter->get();

        if (this->getToggleState() != state)
            this->setToggleState (state, juce::dontSendNotification);
    }

    juce::AudioParameterBool* const parameter;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButtonBinding)
};

/** A styled toggle image button bound to a boolean parameter. */
using ImageButton_Param = ToggleButtonBinding<ImageButton_Quillmoor>;

/** A styled toggle text button, labelled with the parameter's name, bound to a boolean parameter. */
using TextButton_Param = ToggleButtonBinding<TextButton_Quillmoor>;
