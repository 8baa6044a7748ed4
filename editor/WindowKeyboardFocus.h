#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Asks the window system for the keyboard focus for a component's window, even when the window
// holds it already. In a window embedded in a host's, a click also makes the window manager focus
// the host's window, and the host then its own, both with that click's time. When JUCE's window
// had the focus already, JUCE asks for nothing; a request that reaches the X server after the
// click was handled then takes the focus away, and an edit box the click opened closes at once.
// A request made with the server's current time outdates them: the server ignores focus requests
// older than the last change. Does nothing off X11.
class WindowKeyboardFocus
{
public:
    static void take (juce::Component& component);
};
