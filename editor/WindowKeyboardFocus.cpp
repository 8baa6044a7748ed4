// JUCE's X11 classes are declared only where this is set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/WindowKeyboardFocus.h"

void WindowKeyboardFocus::take (juce::Component& component)
{
#if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    const auto window = (::Window) peer->getNativeHandle();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // The server refuses the focus for a window that is not viewable.
    XWindowAttributes attributes;
    if (x11->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return;

    x11->xSetInputFocus (display, window, RevertToParent, CurrentTime);
    x11->xFlush (display);
#else
    juce::ignoreUnused (component);
#endif
}
