#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A hosted plug-in's window as the X server sees it, for tests that open and close windows.
//
// JUCE's host embeds a plug-in's window with XEmbedComponent, which answers a ConfigureNotify
// of its embedded window by queueing a call to itself. The event reaches the host whenever the
// X server sends it and the message loop reads it, so a window deleted at a moment chosen by the
// clock can still have such a call queued behind its deletion. The functions here wait for the
// X server instead.
namespace HostedWindow
{
// Runs `action` on the message thread once this process's X connection is at rest: the
// server has handled every request the process made, every event it sent back has been
// dispatched, and every call those events queued has run. `action` runs in the same message
// as the last check, so nothing can be dispatched in between. Returns false, without running
// `action`, if the connection never comes to rest within a generous limit (a hung server).
bool whenXIsQuiet (const std::function<void()>& action);

// Waits, off the message thread, until the message thread's event loop has begun a new round:
// polled its file descriptors again and started their callbacks. A round runs the callbacks
// of every descriptor that was readable when it polled, even one unregistered meanwhile; so
// once a hosted window is deleted, this lets the callbacks of the plug-in's descriptors
// (which its window registers with the host's run loop) that an earlier round collected run
// while the instance, and the run loop they call, still exist. Returns false if it cannot
// make the descriptor it waits with.
bool waitForNextEventLoopRound();

// Waits until a viewable window of another X client (the plug-in's own) of the editor's size
// lies inside the editor's window, which is on the desktop. Returns false if none appears
// within a generous limit.
bool waitForPluginWindow (juce::Component& editor);
}
