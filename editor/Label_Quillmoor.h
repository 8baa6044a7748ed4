#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A centred label, cached as an image, whose text editor opens with a single click and
// commits the typed text when it loses the focus.
//
// In a window embedded in a host's (a plug-in window), the window system reports the window
// focused only after the click that opened the editor has been handled, and JUCE then gives
// the focus back to whatever had it when the window last lost it: another read-out, which
// would take the keys typed into this one. A read-out that gets the focus so while an editor
// is open passes it on to that editor. An editor that opens asks the window system for the
// keyboard even when the window has it, so that the click's own focus requests cannot take it.
class Label_Quillmoor : public juce::Label
{
public:
    Label_Quillmoor (const juce::String& name, const juce::String& text);

    void focusGained (FocusChangeType cause) override;

protected:
    void editorShown (juce::TextEditor* textEditor) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label_Quillmoor)
};
