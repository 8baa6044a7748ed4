/*
 * Sets up an editable read-out and keeps the keyboard with the text editor that is open. An
 * opening editor asks for the window's keyboard; when focus is later handed directly to a label, a
 * search from the top-level component finds the open editor and passes it on.
 */
#include "editor/Label_Quillmoor.h"

#include "editor/WindowKeyboardFocus.h"

namespace
{
// Tests the component itself, then its children depth first, and returns null when no label among
// them is being edited.
juce::TextEditor* openEditorWithin (juce::Component& component)
{
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        if (auto* editor = label->getCurrentTextEditor())
            return editor;

    for (auto* child : component.getChildren())
        if (auto* editor = openEditorWithin (*child))
            return editor;

    return nullptr;
}

} // namespace

Label_Quillmoor::Label_Quillmoor (const juce::String& name, const juce::String& text)
    : juce::Label (name, text)
{
    setBufferedToImage (true);
    setJustificationType (juce::Justification::centred);
    setEditable (true, true, false);
    setKeyboardType (juce::TextInputTarget::decimalKeyboard);
}

void Label_Quillmoor::focusGained (FocusChangeType cause)
{
    // JUCE's window focus hands the focus back this way, without telling the open editor that
    // it lost it.
    if (cause == focusChangedDirectly)
        if (auto* editor = openEditorWithin (*getTopLevelComponent()))
        {
            editor->grabKeyboardFocus();
            return;
        }

    juce::Label::focusGained (cause);
}

void Label_Quillmoor::editorShown (juce::TextEditor* textEditor)
{
    WindowKeyboardFocus::take (*textEditor);
    juce::Label::editorShown (textEditor);
}
