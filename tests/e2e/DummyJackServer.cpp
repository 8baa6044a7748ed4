#include "tests/e2e/DummyJackServer.h"

#include <jack/jack.h>

DummyJackServer::DummyJackServer (const juce::File& f)
    : folder (f), serverName ("zolqjr-test-" + juce::Uuid().toString().substring (0, 12).toStdString()), server (start())
{
    // JACK refuses a ninth server on the machine: one that ends at once is tried again while
    // other tests' servers finish.
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    while (! (ready = acceptsClients (*server)) && ! server->isRunning() && juce::Time::getMillisecondCounter() < end)
    {
        juce::Thread::sleep (500);
        server = start();
    }
}

DummyJackServer::~DummyJackServer()
{
    // JACK keeps a registry of at most eight servers per machine. A server that does not stop
    // cleanly (jackd dies of SIGPIPE when a client leaves while it stops) keeps its entry, which
    // only a server of the same name frees: one is run again then.
    if (server->stop (20000) != 0)
    {
        auto again = start();
        if (acceptsClients (*again))
            again->stop (20000);
    }
}

std::unique_ptr<ExternalProgram> DummyJackServer::start() const
{
    // A client may be late by seconds on a loaded machine before the server drops it.
    return std::make_unique<ExternalProgram> (
        std::vector<std::string> { ZOLQJR_JACKD, "-n", serverName, "--no-realtime", "-t", "10000", "-d", "dummy", "-r",
                                   std::to_string (sampleRate), "-p", std::to_string (periodFrames) },
        ExternalProgram::Environment { { "HOME", folder.getFullPathName().toStdString() } },
        folder.getChildFile ("jackd.log"));
}

bool DummyJackServer::acceptsClients (ExternalProgram& program) const
{
    // Attempts before the server is up are expected: libjack's complaints about them are not.
    jack_set_error_function ([] (const char*) {});
    jack_set_info_function ([] (const char*) {});

    // A loaded machine can take seconds to bring the server up.
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    while (program.isRunning() && juce::Time::getMillisecondCounter() < end)
    {
        jack_status_t status {};
        const auto options = static_cast<jack_options_t> (JackNoStartServer | JackServerName);
        if (auto* client = jack_client_open ("zolqjr-probe", options, &status, serverName.c_str()))
        {
            jack_client_close (client);
            return true;
        }
        juce::Thread::sleep (50);
    }
    return false;
}
