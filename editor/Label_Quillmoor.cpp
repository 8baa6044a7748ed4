/*
 * Configures a JUCE label for typing numbers in place, asking touch devices for a decimal
 * keyboard.
 */
#include "Label_Quillmoor.h"

Label_Quillmoor::Label_Quillmoor (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
    setBufferedToImage (true);
    setJustificationType (juce::Justification::centred);
    setEditable (true, true, false);
    setKeyboardType (juce::TextInputTarget::decimalKeyboard);
}
