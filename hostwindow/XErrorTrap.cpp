// JUCE's X11 classes are declared only where this is set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "hostwindow/XErrorTrap.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Xlib's own functions, not JUCE's copies of them, which do nothing until JUCE has loaded Xlib.
#include <X11/Xlib.h>

namespace
{
// The host's handler while traps are set, and how many are (they nest).
XErrorHandler hostHandler = nullptr;
int depth = 0;
// JUCE's connection as last seen: while it closes, JUCE no longer gives it.
::Display* lastJuceDisplay = nullptr;

::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

int handleError (::Display* display, XErrorEvent* event)
{
    if (display == juceDisplay() || display == lastJuceDisplay || hostHandler == nullptr)
        return 0;
    return hostHandler (display, event);
}
}

XErrorTrap::XErrorTrap()
{
    if (depth++ == 0)
        hostHandler = XSetErrorHandler (handleError);
    if (auto* display = juceDisplay())
        lastJuceDisplay = display;
}

XErrorTrap::~XErrorTrap()
{
    if (--depth > 0)
        return;

    if (auto* display = juceDisplay())
        XSync (display, False);
    XSetErrorHandler (hostHandler);
    hostHandler = nullptr;
    lastJuceDisplay = nullptr;
}
