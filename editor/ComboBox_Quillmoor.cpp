#include "editor/ComboBox_Quillmoor.h"

ComboBox_Quillmoor::ComboBox_Quillmoor (const juce::String& name)
    : juce::ComboBox (name)
{
    setBufferedToImage (true);
    setEditableText (false);
    setWantsKeyboardFocus (false);
    setJustificationType (juce::Justification::centred);
    setScrollWheelEnabled (true);
}

void ComboBox_Quillmoor::mouseDown (const juce::MouseEvent& e)
{
    const auto numItems = getNumItems();
    const auto selected = getSelectedItemIndex();
    const auto next = juce::isPositiveAndBelow (selected + 1, numItems) ? selected + 1 : 0;

    if (e.mods.isLeftButtonDown())
    {
        if (numItems != 2)
            showPopup();
        else
            selectItemAt (next);
    }
    else if (e.mods.isRightButtonDown())
    {
        if (e.mods.isAltDown())
            selectItemAt (selected > 0 ? selected - 1 : numItems - 1);
        else
            selectItemAt (next);
    }
}

bool ComboBox_Quillmoor::keyPressed (const juce::KeyPress&)
{
    return false;
}

void ComboBox_Quillmoor::setTooltip (const juce::String& newTooltip)
{
    // The inner label covers the box, so it has to carry the tooltip too.
    juce::SettableTooltipClient::setTooltip (newTooltip);

    for (auto* child : getChildren())
        if (auto* innerLabel = dynamic_cast<juce::Label*> (child))
            innerLabel->setTooltip (newTooltip);
}

void ComboBox_Quillmoor::selectItemAt (int index)
{
    // getItemId gives 0 (no selection) for an index that names no item. The listeners hear of
    // the user's choice at once, within the click.
    setSelectedId (getItemId (index), juce::sendNotificationSync);
}
