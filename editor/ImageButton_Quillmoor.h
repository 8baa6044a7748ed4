#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An image button, cached as an image, that never takes the keyboard focus and toggles its
// state on every click.
class ImageButton_Quillmoor : public juce::ImageButton
{
public:
    explicit ImageButton_Quillmoor (const juce::String& name);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageButton_Quillmoor)
};
