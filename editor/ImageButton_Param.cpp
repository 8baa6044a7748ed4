/*
 * Hands the boolean parameter to the toggle binding and adds no behaviour.
 */
#include "editor/ImageButton_Param.h"

ImageButton_Param::ImageButton_Param (juce::AudioParameterBool* parameterToControl)
    : ToggleButtonBinding (parameterToControl)
{
}
