/*
 * Keeps a choice parameter and the box's selection in step: a timer carries the parameter's index
 * to the box, and the listener carries selections back through CompleteGesture.
 */
#include "editor/ComboBox_Param.h"

#include "editor/CompleteGesture.h"

ComboBox_Param::ComboBox_Param (juce::AudioParameterChoice* parameterToControl)
    : ComboBox_Quillmoor (parameterToControl->getName (256)),
      parameter (parameterToControl)
{
    addListener (this);
    startTimer (100);
    // While the box has no items this selects nothing; a later tick selects once they exist.
    timerCallback();
}

ComboBox_Param::~ComboBox_Param()
{
    removeListener (this);
}

void ComboBox_Param::comboBoxChanged (juce::ComboBox*)
{
    // No selection (the box lacks an item for the parameter's choice) must not write choice 0.
    const auto index = getSelectedItemIndex();

    if (index >= 0)
        CompleteGesture::write (*parameter, index);
}

void ComboBox_Param::timerCallback()
{
    const auto index = parameter->getIndex();

    if (getSelectedItemIndex() != index)
        setSelectedId (getItemId (index), juce::dontSendNotification);
}
