#include "editor/Label_Quillmoor.h"

#include <gtest/gtest.h>

TEST (Label_Quillmoor, OpensOnOneClickAndAClickElsewhereCommitsTheTypedText)
{
    Label_Quillmoor label ("value", "12.0");
    label.setSize (60, 20);

    // A click only counts inside a window on the screen, so the test opens the editor the way
    // JUCE's single-click handling does.
    ASSERT_TRUE (label.isEditableOnSingleClick());
    label.showEditor();

    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getKeyboardType(), juce::TextInputTarget::decimalKeyboard);
    editor->setText ("3.5", false);

    // What JUCE calls when a click lands outside the label while its editor is open.
    static_cast<juce::Component&> (label).inputAttemptWhenModal();

    EXPECT_FALSE (label.isBeingEdited());
    EXPECT_EQ (label.getText(), "3.5");
}
