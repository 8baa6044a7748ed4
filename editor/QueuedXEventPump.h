#pragma once

#include <juce_events/juce_events.h>

// Hands the X events Xlib already holds to JUCE's X callback. Xlib reads events off the socket
// along with the replies JUCE waits for (the tooltip's pointer query, a sync); a host's run
// loop polls the socket and no longer sees them, so in a VST3 window a click could wait for
// the next traffic on the connection, and in a quiet window for ever. Does nothing off X11.
class QueuedXEventPump : private juce::Timer
{
public:
    QueuedXEventPump();
    ~QueuedXEventPump() override;

    static constexpr int periodMs = 10;

private:
    void timerCallback() override;
};
