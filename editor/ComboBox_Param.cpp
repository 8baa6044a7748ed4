#include "ComboBox_Param.h"

ComboBox_Param::ComboBox_Param (juce::AudioParameterChoice* parameterToControl)
    : ComboBox_Quillmoor (parameterToControl->getName (256)),
      parameter (parameterToControl)
{
    startTimer (100);
    timerCallback();
}

void ComboBox_Param::valueChanged (juce::Value& value)
{
    juce::ComboBox::valueChanged (value);

    // No selection (the box lacks an item for the parameter's choice) must not write choice 0.
    const auto index = getSelectedItemIndex();

    if (index >= 0)
        *parameter = index;
}

void ComboBox_Param::timerCallback()
{
    const auto index = parameter->getIndex();

    if (getSelectedItemIndex() != index)
        setSelectedId (getItemId (index), juce::sendNotificationAsync);
}
