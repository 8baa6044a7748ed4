/*
 * Sets the button's caching, focus and toggling once, at construction.
 */
#include "editor/ImageButton_Quillmoor.h"

ImageButton_Quillmoor::ImageButton_Quillmoor (const juce::String& name)
    : juce::ImageButton (name)
{
    setBufferedToImage (true);
    setWantsKeyboardFocus (false);
    setClickingTogglesState (true);
}
