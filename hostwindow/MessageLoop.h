#pragma once

/** JUCE's message loop on the host's UI thread. Plug-in hosts call a window's functions on
    one thread of theirs and give it time through a callback of theirs (LV2's idle interface,
    CLAP's timer), so JUCE runs there and has no thread of its own. Every open window holds one of these: the first makes the calling thread
    JUCE's message thread, the last shuts JUCE's GUI down so that the next window, or a host that
    unloads and loads the binary again, starts afresh. */
class MessageLoop
{
public:
    MessageLoop();
    ~MessageLoop();
    MessageLoop (const MessageLoop&) = delete;
    MessageLoop& operator= (const MessageLoop&) = delete;

    /** Handles the X events and JUCE messages that are waiting, without blocking. */
    void dispatchPending();

private:
    static int numUsers;
};
