#include "editor/Label_Quillmoor.h"

#include <gtest/gtest.h>

#if JUCE_LINUX
    #include <X11/Xlib.h>
#endif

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

// In a plug-in window, the host takes the keyboard between clicks; when the window gets it back
// after a click has opened a read-out's editor, JUCE gives the focus to the component that last
// had it: another read-out. The keys must still reach the open editor.
TEST (Label_Quillmoor, FocusHandedBackToAnotherReadOutGoesOnToTheOpenEditor)
{
#if JUCE_LINUX
    // X errors are harmless here, and a test program is no JUCE application, which would
    // install a handler that ignores them: Xlib's default one would end the program.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    struct RestoreHandler
    {
        XErrorHandler handler;
        ~RestoreHandler() { XSetErrorHandler (handler); }
    } restore { previousHandler };
#endif

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    juce::Component window;
    Label_Quillmoor dragged ("compress", "0.0"), clicked ("makeup", "0.0");
    for (auto* label : { &dragged, &clicked })
    {
        label->setSize (60, 20);
        window.addAndMakeVisible (*label);
    }
    clicked.setTopLeftPosition (0, 30);
    window.setSize (100, 60);
    window.addToDesktop (0);
    window.setVisible (true);

    clicked.showEditor();
    auto* editor = clicked.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // What JUCE's window does when it regains the keyboard focus.
    dragged.grabKeyboardFocus();
    dragged.focusGained (juce::Component::focusChangedDirectly);

    EXPECT_TRUE (editor->hasKeyboardFocus (false));
    EXPECT_TRUE (clicked.isBeingEdited());
}
