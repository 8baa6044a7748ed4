// JUCE's X11 declarations (its X connection and its table of Xlib functions) come with these.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "tests/host/HostedWindow.h"

#include "tests/common/OnMessageThread.h"
#include "tests/common/WaitUntil.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <unistd.h>

#include <memory>
#include <vector>

// Xlib's own definition of the connection, for the client's window ID base; last, since it
// defines macros that other headers do not expect.
#include <X11/Xlibint.h>

namespace
{
::Display* display() { return juce::XWindowSystem::getInstance()->getDisplay(); }

// One look at the connection, on the message thread. XSync makes the server handle every
// request sent so far and reads every event it sent back into Xlib's queue; JUCE dispatches
// that queue only when the connection's socket has more to read, so the events are handed
// to JUCE's own handler here. The connection is at rest when nothing came back and no one
// (an event's handler, a call it queued, a repaint) asked the server for anything since the
// previous look.
class RestCheck
{
public:
    bool isAtRest()
    {
        auto& x = *juce::X11Symbols::getInstance();
        unsigned long requestsBefore = 0;
        bool eventsCameBack = false;
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            requestsBefore = NextRequest (display());
            x.xSync (display(), False);
            eventsCameBack = x.xPending (display()) > 0;
        }

        if (eventsCameBack)
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x.xConnectionNumber (display()));

        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto atRest = ! eventsCameBack && requestsBefore == requestsAtLastLook;
        requestsAtLastLook = NextRequest (display());
        return atRest;
    }

private:
    unsigned long requestsAtLastLook = 0;
};

// True when a viewable window of another client, of the editor's size, lies inside the
// editor's window; on the message thread. Window IDs carry the creating client's base, and
// the plug-in draws through an X connection of its own.
bool showsPluginWindow (juce::Component& editor)
{
    auto* peer = editor.getPeer();
    if (peer == nullptr)
        return false;

    auto& x = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto* connection = display();
    const auto isOtherClients = [connection] (::Window w) { return (w & ~connection->resource_mask) != connection->resource_base; };
    const auto isShownAtEditorSize = [&] (::Window w) {
        XWindowAttributes attributes;
        return x.xGetWindowAttributes (display(), w, &attributes) != 0 && attributes.map_state == IsViewable
               && attributes.width == editor.getWidth() && attributes.height == editor.getHeight();
    };

    std::vector<::Window> toVisit { (::Window) peer->getNativeHandle() };
    while (! toVisit.empty())
    {
        const auto window = toVisit.back();
        toVisit.pop_back();

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        if (x.xQueryTree (display(), window, &root, &parent, &children, &numChildren) == 0)
            continue;

        const std::vector<::Window> found (children, children + numChildren);
        if (children != nullptr)
            x.xFree (children);

        for (const auto child : found)
        {
            if (isOtherClients (child) && isShownAtEditorSize (child))
                return true;
            toVisit.push_back (child);
        }
    }
    return false;
}
}

bool HostedWindow::whenXIsQuiet (const std::function<void()>& action)
{
    // Each look is a message of its own, so the calls queued by the events of one look have run
    // before the next look begins.
    RestCheck check;
    return waitUntil ([&] {
        return onMessageThread ([&] {
            if (! check.isAtRest())
                return false;
            action();
            return true;
        });
    });
}

bool HostedWindow::waitForNextEventLoopRound()
{
    // A pipe with a byte in it is readable at every poll, so its callback runs in the first round
    // that polls after the callback was registered; it unregisters itself there.
    int pipeEnds[2];
    if (::pipe (pipeEnds) != 0)
        return false;
    if (::write (pipeEnds[1], "x", 1) != 1)
    {
        ::close (pipeEnds[0]);
        ::close (pipeEnds[1]);
        return false;
    }

    auto polled = std::make_shared<juce::WaitableEvent>();
    onMessageThread ([&] {
        juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [polled] (int fd) {
            juce::LinuxEventLoop::unregisterFdCallback (fd);
            polled->signal();
        });
    });
    polled->wait();
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    return true;
}

bool HostedWindow::waitForPluginWindow (juce::Component& editor)
{
    // The plug-in maps its window from its own event loop, which the host's timers drive.
    return waitUntil ([&] { return onMessageThread ([&] { return showsPluginWindow (editor); }); });
}
