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
    knownIndex = index;

    if (index >= 0)
        *parameter = index;
}

void ComboBox_Param::timerCallback()
{
    // A selection this box does not know of yet is a click whose notification is still on its
    // way: it is newer than the parameter, so the poll leaves it alone instead of undoing it.
    const auto selected = getSelectedItemIndex();
    if (selected != knownIndex)
        return;

    const auto index = parameter->getIndex();

    if (selected != index)
    {
        setSelectedId (getItemId (index), juce::sendNotificationAsync);
        knownIndex = getSelectedItemIndex();
    }
}
