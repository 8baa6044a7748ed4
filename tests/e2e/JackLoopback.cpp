/*
 * Sends a signal through another JACK client and measures what returns. The constructor opens and
 * activates the client, start() connects the ports and sets playing, and from then on JACK's
 * thread runs process(), which copies the signal out and the input into the recording at the same
 * position. The atomic position tells the waiting thread how far that has come. The port queries
 * and start() need an open client, and an object plays its signal once, since position is not set
 * back.
 */
#include "tests/e2e/JackLoopback.h"

#include <jack/jack.h>

#include <juce_core/juce_core.h>

#include "tests/e2e/DummyJackServer.h"

#include <algorithm>
#include <cmath>

JackLoopback::JackLoopback (const std::string& serverName, juce::AudioBuffer<float> s)
    : signal (std::move (s)), recording (signal.getNumChannels(), signal.getNumSamples())
{
    recording.clear();
    jack_status_t status {};
    const auto options = static_cast<jack_options_t> (JackNoStartServer | JackServerName);
    client = jack_client_open ("zolqjr-loopback", options, &status, serverName.c_str());
    if (client == nullptr)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto number = std::to_string (channel + 1);
        outputs[channel]
            = jack_port_register (client, ("out_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inputs[channel]
            = jack_port_register (client, ("in_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }
    // Buffers and ports are ready by now, because JACK's thread may call process() as soon as the
    // client is active.
    jack_set_process_callback (client, process, this);
    if (jack_activate (client) != 0)
    {
        jack_client_close (client);
        client = nullptr;
    }
}

JackLoopback::~JackLoopback()
{
    // Closing the client ends the callbacks before the members they use are destroyed.
    if (client != nullptr)
        jack_client_close (client);
}

namespace
{
// JACK returns null when there are no names, otherwise a null-terminated array that the caller
// must release with jack_free.
std::vector<std::string> takeNames (const char** ports)
{
    std::vector<std::string> names;
    if (ports != nullptr)
    {
        for (const char** port = ports; *port != nullptr; ++port)
            names.emplace_back (*port);
        jack_free (ports);
    }
    return names;
}
}

std::vector<std::string> JackLoopback::portsMatching (const std::string& pattern) const
{
    return takeNames (jack_get_ports (client, pattern.c_str(), nullptr, 0));
}

std::vector<std::string> JackLoopback::connectionsOf (const std::string& port) const
{
    const auto* handle = jack_port_by_name (client, port.c_str());
    return handle != nullptr ? takeNames (jack_port_get_all_connections (client, handle)) : std::vector<std::string> {};
}

bool JackLoopback::start (const std::string& leftDestination, const std::string& rightDestination,
                          const std::string& leftSource, const std::string& rightSource)
{
    const bool connected = jack_connect (client, jack_port_name (outputs[0]), leftDestination.c_str()) == 0
                           && jack_connect (client, jack_port_name (outputs[1]), rightDestination.c_str()) == 0
                           && jack_connect (client, leftSource.c_str(), jack_port_name (inputs[0])) == 0
                           && jack_connect (client, rightSource.c_str(), jack_port_name (inputs[1])) == 0;
    // Set after the connections have been made, so that the start of the signal is not played into
    // unconnected ports.
    playing = connected;
    return connected;
}

juce::AudioBuffer<float> JackLoopback::waitForRecording (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (position.load() < signal.getNumSamples())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return {};
        juce::Thread::sleep (20);
    }
    return recording;
}

int JackLoopback::process (unsigned int numFrames, void* context)
{
    auto& self = *static_cast<JackLoopback*> (context);
    const int start = self.position.load();
    // The last period may be partial: 1000 samples in periods of 256 give lengths of 256, 256,
    // 256, 232 and then 0. An empty signal gives 0 at once, and the copies below are skipped.
    const int length = self.playing.load() ? juce::jmin ((int) numFrames, self.signal.getNumSamples() - start) : 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (self.outputs[channel], numFrames));
        const auto* in = static_cast<const float*> (jack_port_get_buffer (self.inputs[channel], numFrames));
        // JACK does not promise a cleared output buffer, so the frames the signal does not fill
        // must be silenced here.
        juce::FloatVectorOperations::clear (out, (int) numFrames);
        if (length > 0)
        {
            juce::FloatVectorOperations::copy (out, self.signal.getReadPointer (channel, start), length);
            juce::FloatVectorOperations::copy (self.recording.getWritePointer (channel, start), in, length);
        }
    }
    // Stored after the copies, so that a thread that sees the final position also finds the
    // recording complete.
    self.position.store (start + length);
    return 0;
}

juce::AudioBuffer<float> JackLoopback::testTone()
{
    constexpr double sampleRate = DummyJackServer::sampleRate;
    juce::AudioBuffer<float> audio (2, static_cast<int> (2 * sampleRate));
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (
                channel, i,
                static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate)));
    return audio;
}

double JackLoopback::settledLevelDb (const juce::AudioBuffer<float>& audio)
{
    std::vector<double> levels;
    const int period = DummyJackServer::periodFrames;
    // Only whole periods are measured; audio too short to hold one after 1.5 s leaves the list
    // empty and yields -200.
    for (int start = static_cast<int> (1.5 * DummyJackServer::sampleRate); start + period <= audio.getNumSamples();
         start += period)
        levels.push_back (juce::Decibels::gainToDecibels (audio.getRMSLevel (0, start, period), -200.0f));
    if (levels.empty())
        return -200.0;
    // Puts the middle value in its sorted place without sorting the rest. Of the levels -20, -200,
    // -20 and -20, index 2 holds -20, so the one silent period has no effect.
    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}
