#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A combo box for the front panel: with two items any left or right click swaps them, with
// more items the right button steps through them (Option/Alt steps back) and the left button
// opens the menu. It ignores the keyboard.
class ComboBox_Quillmoor : public juce::ComboBox
{
public:
    explicit ComboBox_Quillmoor (const juce::String& name);

    void mouseDown (const juce::MouseEvent& e) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void setTooltip (const juce::String& newTooltip) override;

private:
    void selectItemAt (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox_Quillmoor)
};
