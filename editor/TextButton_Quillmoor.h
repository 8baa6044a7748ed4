#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text button that never takes the keyboard focus and toggles its state on every click;
// the main look-and-feel draws only its text.
class TextButton_Quillmoor : public juce::TextButton
{
public:
    explicit TextButton_Quillmoor (const juce::String& name);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButton_Quillmoor)
};
