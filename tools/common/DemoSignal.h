#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short stereo groove synthesised from scratch: kick, snare, hi-hats and a bass line at
// 120 BPM, four bars (8 s). Deterministic: the same call gives the same samples.
class DemoSignal
{
public:
    static constexpr double bpm = 120.0;
    static constexpr int bars = 4;

    enum class Parts
    {
        all,
        drums,
        bass
    };

    /** The groove, or one of its parts at its level in the groove. */
    static juce::AudioBuffer<float> create (double sampleRate, Parts parts = Parts::all);

private:
    static void addKick (juce::AudioBuffer<float>& out, double sampleRate, double start);
    static void addSnare (juce::AudioBuffer<float>& out, double sampleRate, double start, juce::Random& noise);
    static void addHat (juce::AudioBuffer<float>& out, double sampleRate, double start, double decay, float pan,
                        juce::Random& noise);
    static void addBassNote (juce::AudioBuffer<float>& out, double sampleRate, double start, double length,
                             double frequency);
};
