#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A centred label, cached as an image, whose text editor opens with a single click and
// commits the typed text when it loses the focus.
class Label_Quillmoor : public juce::Label
{
public:
    Label_Quillmoor (const juce::String& name, const juce::String& text);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label_Quillmoor)
};
