// JUCE's X11 classes are declared only where this is set.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "hostwindow/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>
// After JUCE's headers, which it relies on, as JUCE's VST3 wrapper includes it.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace juce
{
// Defined in JUCE's Linux messaging: runs the callbacks of every file descriptor with data
// waiting (JUCE's own message queue, the X connection), or returns false when there is none.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

int MessageLoop::numUsers = 0;

MessageLoop::MessageLoop()
{
    if (numUsers++ == 0)
        juce::initialiseJuce_GUI();

    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // Opens JUCE's X connection and registers it with the run loop.
    juce::XWindowSystem::getInstance();
}

// Deletes JUCE's X connection too (a DeletedAtShutdown object), so a later window opens one of
// its own on the run loop the next initialisation makes.
MessageLoop::~MessageLoop()
{
    if (--numUsers == 0)
        juce::shutdownJuce_GUI();
}

void MessageLoop::dispatchPending()
{
    // Each round handles what is waiting now; what those callbacks post waits for the next
    // round. The cap keeps a window that keeps itself busy from holding the host's thread.
    constexpr int maxRounds = 64;

    for (int round = 0; round < maxRounds; ++round)
    {
        // Xlib reads events off the socket along with replies, where poll() no longer sees
        // them: JUCE's X callback takes whatever Xlib holds and returns when there is none.
        if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
            if (auto* display = windowSystem->getDisplay())
                juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
                    juce::X11Symbols::getInstance()->xConnectionNumber (display));

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return;
    }
}
