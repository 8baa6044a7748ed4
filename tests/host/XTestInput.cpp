/*
 * Sends mouse and keyboard events through XTest over one X connection held for the object's
 * lifetime. Each move, button change or key change issues one fake event and then calls sync;
 * clicks and typed text are built from those steps. Check isOpen first, since the other calls use
 * the connection without testing it.
 */
#include "tests/host/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

// X11 names clash with JUCE's, so they stay in this file.
struct XTestInput::Display
{
    ::Display* connection = nullptr;
};

XTestInput::XTestInput()
    : display (std::make_unique<Display>())
{
    display->connection = XOpenDisplay (nullptr);
}

XTestInput::~XTestInput()
{
    if (display->connection != nullptr)
        XCloseDisplay (display->connection);
}

bool XTestInput::isOpen() const
{
    return display->connection != nullptr;
}

void XTestInput::sync()
{
    // XSync flushes the request and waits until the server has processed it; False keeps the
    // events already queued on this connection.
    XSync (display->connection, False);
    // A person's events never come closer together than this; JUCE's click counting reads them.
    std::this_thread::sleep_for (std::chrono::milliseconds (15));
}

void XTestInput::moveTo (int x, int y)
{
    XTestFakeMotionEvent (display->connection, -1, x, y, CurrentTime);
    sync();
}

void XTestInput::press (int button)
{
    XTestFakeButtonEvent (display->connection, (unsigned int) button, True, CurrentTime);
    sync();
}

void XTestInput::release (int button)
{
    XTestFakeButtonEvent (display->connection, (unsigned int) button, False, CurrentTime);
    sync();
}

void XTestInput::click (int button)
{
    press (button);
    release (button);
}

void XTestInput::key (const std::string& name, bool down)
{
    // The name becomes a key symbol, then a key code that carries it; no Shift is added.
    const auto code = XKeysymToKeycode (display->connection, XStringToKeysym (name.c_str()));
    XTestFakeKeyEvent (display->connection, code, down ? True : False, CurrentTime);
    sync();
}

void XTestInput::keyDown (const std::string& name) { key (name, true); }
void XTestInput::keyUp (const std::string& name) { key (name, false); }

void XTestInput::type (const std::string& digits)
{
    for (const auto character : digits)
    {
        // A digit's symbol name is the digit itself, so "12" sends 1 down, 1 up, 2 down, 2 up.
        const std::string name (1, character);
        keyDown (name);
        keyUp (name);
    }
}

int XTestInput::popupsOnScreen() const
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Pop-ups are looked for among the root window's direct children; a failed query counts as
    // none.
    if (XQueryTree (display->connection, DefaultRootWindow (display->connection), &root, &parent, &children, &count) == 0)
        return 0;

    int popups = 0;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display->connection, children[i], &attributes) != 0 && attributes.override_redirect
            && attributes.map_state == IsViewable)
            ++popups;
    }
    XFree (children);
    return popups;
}
