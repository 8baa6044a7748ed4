#pragma once

/** While an object lives, X errors on JUCE's own connection to the X server are ignored, as
    JUCE's own applications ignore them; errors on the host's connections still go to the
    host's handler. Inside a plug-in JUCE installs no handler of its own, and a host without a
    toolkit keeps Xlib's default one, which ends the process on the first harmless error (such
    as a window property whose name a bare X server has never been told). Every entry point of
    the window holds one, on the host's UI thread; the requests made meanwhile are answered
    before the host's handler comes back. */
class XErrorTrap
{
public:
    XErrorTrap();
    ~XErrorTrap();
    XErrorTrap (const XErrorTrap&) = delete;
    XErrorTrap& operator= (const XErrorTrap&) = delete;
};
