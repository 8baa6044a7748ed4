#pragma once

#include "editor/ComboBox_Quillmoor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A styled combo box bound to a choice parameter: item index i stands for choice i. It
// follows the parameter by polling every 100 ms, without notifying anyone, and writes every
// selection the user makes as one gesture.
class ComboBox_Param : public ComboBox_Quillmoor,
                       public juce::Timer,
                       private juce::ComboBox::Listener
{
public:
    explicit ComboBox_Param (juce::AudioParameterChoice* parameterToControl);
    ~ComboBox_Param() override;

    void timerCallback() override;

    juce::AudioParameterChoice* const parameter;

private:
    // Called (asynchronously) only after a selection by the user: the timer's selections notify nobody.
    void comboBoxChanged (juce::ComboBox* box) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox_Param)
};
