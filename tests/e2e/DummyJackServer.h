#pragma once

#include "tests/e2e/ExternalProgram.h"

#include <memory>
#include <string>

// A private JACK server on the dummy driver (48 kHz, periods of 512 frames, two capture and two
// playback ports), named uniquely so that parallel tests and anyone else's server never meet.
// Programs find it through the environment it gives them. End it before its clients: a server
// whose clients have died unannounced takes seconds to stop.
class DummyJackServer
{
public:
    static constexpr int sampleRate = 48000;
    static constexpr int periodFrames = 512;

    // Starts the server and waits until a client can connect; isReady() says whether one could.
    explicit DummyJackServer (const juce::File& folder);
    ~DummyJackServer();

    bool isReady() const noexcept { return ready; }
    const std::string& name() const noexcept { return serverName; }
    ExternalProgram::Environment environment() const { return { { "JACK_DEFAULT_SERVER", serverName } }; }
    juce::String logText() const { return server->logText(); }

private:
    juce::File folder;
    std::string serverName;
    std::unique_ptr<ExternalProgram> server;
    bool ready = false;

    std::unique_ptr<ExternalProgram> start() const;
    bool acceptsClients (ExternalProgram& program) const;
};
