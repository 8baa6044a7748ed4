#pragma once

#include "editor/TextButton_Quillmoor.h"
#include "editor/ToggleButtonBinding.h"

// A styled toggle text button, labelled with the parameter's name, bound to a boolean parameter.
class TextButton_Param : public ToggleButtonBinding<TextButton_Quillmoor>
{
public:
    explicit TextButton_Param (juce::AudioParameterBool* parameterToControl);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButton_Param)
};
