// JUCE's X11 classes are declared only where this is set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "Label_Quillmoor.h"

namespace
{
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

#if JUCE_LINUX || JUCE_BSD
// Asks the window manager to activate the host's top-level window holding this embedded one
// (the first ancestor it manages), as a click on that window would: the host then takes the
// keyboard focus into its own window the way it does for any click. A top-level window of our
// own is left alone.
void giveKeyboardToHost (juce::ComponentPeer& peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock xLock;

    const auto wmState = x->xInternAtom (display, "WM_STATE", True);
    const auto activeWindow = x->xInternAtom (display, "_NET_ACTIVE_WINDOW", False);
    if (wmState == None)
        return;

    auto hasWmState = [&] (::Window window) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        const auto found = x->xGetWindowProperty (display, window, wmState, 0, 0, False, AnyPropertyType, &type,
                                                  &format, &items, &after, &data)
                               == Success
                           && type != None;
        if (data != nullptr)
            x->xFree (data);
        return found;
    };

    const auto own = (::Window) peer.getNativeHandle();
    if (hasWmState (own))
        return;

    for (auto window = own;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        if (x->xQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            return;
        if (children != nullptr)
            x->xFree (children);
        if (parent == 0 || parent == root)
            return;

        window = parent;
        if (! hasWmState (window))
            continue;

        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = activeWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the request is the user's own
        event.xclient.data.l[1] = CurrentTime;
        x->xSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        x->xFlush (display);
        return;
    }
}
#endif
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

void Label_Quillmoor::editorAboutToBeHidden (juce::TextEditor* editor)
{
    juce::Label::editorAboutToBeHidden (editor);

#if JUCE_LINUX || JUCE_BSD
    if (auto* peer = getPeer())
        giveKeyboardToHost (*peer);
#endif
}
