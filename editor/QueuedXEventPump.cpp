// JUCE's X11 classes are declared only where this is set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/QueuedXEventPump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
    // After JUCE's headers, which it relies on, as JUCE's VST3 wrapper includes it.
    #include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

QueuedXEventPump::QueuedXEventPump()
{
#if JUCE_LINUX || JUCE_BSD
    startTimer (periodMs);
#endif
}

QueuedXEventPump::~QueuedXEventPump()
{
    stopTimer();
}

void QueuedXEventPump::timerCallback()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    auto* x11 = juce::X11Symbols::getInstance();
    bool queued = false;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // QueuedAlready: counts what Xlib holds, without reading the socket.
        queued = x11->xEventsQueued (display, QueuedAlready) > 0;
    }
    if (queued)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));
#endif
}
