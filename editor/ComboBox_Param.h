#pragma once

#include "ComboBox_Quillmoor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A styled combo box bound to a choice parameter: item index i stands for choice i. It
// follows the parameter by polling every 100 ms and writes every new selection.
class ComboBox_Param : public ComboBox_Quillmoor,
                       public juce::Timer
{
public:
    explicit ComboBox_Param (juce::AudioParameterChoice* parameterToControl);

    // Called asynchronously after every change of the selection, by the user or the timer.
    void valueChanged (juce::Value& value) override;
    void timerCallback() override;

    juce::AudioParameterChoice* const parameter;

private:
    // The selection this box last took from the parameter or heard of in a notification.
    int knownIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox_Param)
};
