/*
 * Passes the parameter to the binding, which names the button and starts polling.
 */
#include "editor/TextButton_Param.h"

TextButton_Param::TextButton_Param (juce::AudioParameterBool* parameterToControl)
    : ToggleButtonBinding (parameterToControl)
{
}
