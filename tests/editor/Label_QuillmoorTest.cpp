// First: Xlib's macros (None, Bool) break them.
#include <gtest/gtest.h>

#include <thread>

#include "tests/common/WaitUntil.h"

// JUCE's X11 declarations (its X connection and its table of Xlib functions) come with these.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/Label_Quillmoor.h"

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

#if JUCE_LINUX
namespace
{
// The X server's time now, as a window manager reads it: from a property change's event.
Time serverTime (Display* display)
{
    auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput (display, window, PropertyChangeMask);
    const auto atom = XInternAtom (display, "ZOLQJR_TIME", False);
    XChangeProperty (display, window, atom, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent (display, window, PropertyChangeMask, &event);
    XDestroyWindow (display, window);
    return event.xproperty.time;
}
} // namespace

// In a plug-in window the window manager and the host ask for the keyboard for a click with the
// click's time, and their requests may reach the X server after the plug-in has handled the click.
// An edit box that the click opens in a window holding the keyboard already must keep it.
TEST (Label_Quillmoor, AnEditorOpenedInAFocusedWindowKeepsTheKeyboardAgainstTheClicksLateRequests)
{
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    struct RestoreHandler
    {
        XErrorHandler handler;
        ~RestoreHandler() { XSetErrorHandler (handler); }
    } restore { previousHandler };

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    juce::Component window;
    Label_Quillmoor label ("makeup", "0.0");
    label.setSize (60, 20);
    window.addAndMakeVisible (label);
    window.setSize (100, 40);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_NE (window.getPeer(), nullptr);
    const auto juceWindow = (Window) window.getPeer()->getNativeHandle();

    // A connection of the test's own stands in for the window manager.
    std::unique_ptr<Display, int (*) (Display*)> manager (XOpenDisplay (nullptr), XCloseDisplay);
    ASSERT_NE (manager, nullptr);
    auto* juceConnection = juce::XWindowSystem::getInstance()->getDisplay();
    XSync (juceConnection, False);
    ASSERT_TRUE (waitUntil (
        [&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes (manager.get(), juceWindow, &attributes) != 0 && attributes.map_state == IsViewable;
        },
        std::chrono::milliseconds (1), std::chrono::seconds (10)));
    XSetInputFocus (manager.get(), juceWindow, RevertToParent, CurrentTime);
    XSync (manager.get(), False);

    // The click, then its handling a little later: the edit box opens.
    const auto clickTime = serverTime (manager.get());
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    XSync (juceConnection, False);

    // The window manager focuses the host's window for the click, late.
    XSetInputFocus (manager.get(), DefaultRootWindow (manager.get()), RevertToParent, clickTime);
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (manager.get(), &focus, &revertTo);
    EXPECT_EQ (focus, juceWindow);
}
#endif
