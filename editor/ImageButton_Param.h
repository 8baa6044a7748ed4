#pragma once

#include "editor/ImageButton_Quillmoor.h"
#include "editor/ToggleButtonBinding.h"

// A styled toggle image button bound to a boolean parameter.
class ImageButton_Param : public ToggleButtonBinding<ImageButton_Quillmoor>
{
public:
    explicit ImageButton_Param (juce::AudioParameterBool* parameterToControl);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton_Param)
};
