/*
 * Builds a toggling button whose one string is both name and text.
 */
#include "editor/TextButton_Quillmoor.h"

TextButton_Quillmoor::TextButton_Quillmoor (const juce::String& name)
    : juce::TextButton (name)
{
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);
    setButtonText (name);
}
