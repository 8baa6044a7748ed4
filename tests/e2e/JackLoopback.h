#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

// A JACK client of the test's own with two outputs and two inputs: it plays a stereo signal
// into two ports of another client and records two ports of that client over the same periods,
// so that the recording holds what came back while the signal was played.
class JackLoopback
{
public:
    JackLoopback (const std::string& serverName, juce::AudioBuffer<float> signal);
    ~JackLoopback();

    bool isOpen() const noexcept { return client != nullptr; }

    // Two seconds of a 1 kHz tone at -6 dBFS in both channels, at the dummy server's rate.
    static juce::AudioBuffer<float> testTone();

    // The level in dB of the first channel from 1.5 s to the end, when the compressor has
    // settled, as the median of its periods' RMS levels, so that a period the server dropped on
    // a loaded machine does not count; output that arrives a period or two after the tone left
    // does not move it.
    static double settledLevelDb (const juce::AudioBuffer<float>& audio);

    // The names of every port on the server whose name matches the regular expression.
    std::vector<std::string> portsMatching (const std::string& pattern) const;

    // The ports a port is connected to.
    std::vector<std::string> connectionsOf (const std::string& port) const;

    // Connects the outputs to the two destinations and the two sources to the inputs, then
    // starts playing; false when a connection fails.
    bool start (const std::string& leftDestination, const std::string& rightDestination, const std::string& leftSource,
                const std::string& rightSource);

    // Waits until the whole signal has been played; the recording, as long as the signal, or an
    // empty buffer after timeoutMs.
    juce::AudioBuffer<float> waitForRecording (int timeoutMs);

private:
    jack_client_t* client = nullptr;
    jack_port_t* outputs[2] {};
    jack_port_t* inputs[2] {};
    juce::AudioBuffer<float> signal, recording;
    std::atomic<int> position { 0 };
    std::atomic<bool> playing { false };

    static int process (unsigned int numFrames, void* self);
};
