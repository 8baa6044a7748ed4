#include "tests/e2e/DummyJackServer.h"

#include <jack/jack.h>

DummyJackServer::DummyJackServer (const juce::File& folder)
    : serverName ("zolqjr-test-" + juce::Uuid().toString().substring (0, 12).toStdString())
{
    // A client may be late by seconds on a loaded machine before the server drops it.
    server = std::make_unique<ExternalProgram> (
        std::vector<std::string> { ZOLQJR_JACKD, "-n", serverName, "--no-realtime", "-t", "10000", "-d", "dummy", "-r",
                                   std::to_string (sampleRate), "-p", std::to_string (periodFrames) },
        ExternalProgram::Environment { { "HOME", folder.getFullPathName().toStdString() } },
        folder.getChildFile ("jackd.log"));

    // Attempts before the server is up are expected: libjack's complaints about them are not.
    jack_set_error_function ([] (const char*) {});
    jack_set_info_function ([] (const char*) {});

    // A loaded machine can take seconds to bring the server up.
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (!ready && server->isRunning() && juce::Time::getMillisecondCounter() < end)
    {
        jack_status_t status {};
        const auto options = static_cast<jack_options_t> (JackNoStartServer | JackServerName);
        if (auto* client = jack_client_open ("zolqjr-probe", options, &status, serverName.c_str()))
        {
            jack_client_close (client);
            ready = true;
        }
        else
        {
            juce::Thread::sleep (50);
        }
    }
}
