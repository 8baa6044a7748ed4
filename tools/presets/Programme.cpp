#include "tools/presets/Programme.h"

#include "tools/common/DemoSignal.h"

#include <array>
#include <cmath>
#include <iterator>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double seconds = 8.0;
constexpr float peakGain = 0.2512f; // -12 dBFS

void normalise (juce::AudioBuffer<float>& buffer)
{
    buffer.applyGain (peakGain / juce::jmax (buffer.getMagnitude (0, buffer.getNumSamples()), 1e-6f));
}

// The gain of a vowel's three formants at a frequency: resonances of the given centres and
// bandwidths, summed.
double formantGain (double frequency, const std::array<double, 3>& centres)
{
    constexpr std::array<double, 3> bandwidths { 80.0, 100.0, 140.0 };
    constexpr std::array<double, 3> levels { 1.0, 0.5, 0.25 };
    double gain = 0.0;
    for (size_t i = 0; i < centres.size(); ++i)
    {
        const auto detuning = (frequency - centres[i]) / (0.5 * bandwidths[i]);
        gain += levels[i] / std::sqrt (1.0 + detuning * detuning);
    }
    return gain;
}

// The demo's bass line played unevenly: each eighth note (each note of the line starts on one
// and ends before the next) at a level of its own, up to 7 dB apart.
juce::AudioBuffer<float> createUnevenBass (double sampleRate)
{
    constexpr double eighth = 0.25; // at the groove's 120 BPM
    constexpr double velocitiesDb[] = { 0, -4, -2, -6, -1, -5, -3, -7, -2, 0, -5, -3, -6, -1, -4, -2 };
    auto out = DemoSignal::create (sampleRate, DemoSignal::Parts::bass);
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        const auto note = (size_t) (i / sampleRate / eighth) % std::size (velocitiesDb);
        const auto gain = (float) std::pow (10.0, velocitiesDb[note] / 20.0);
        for (int channel = 0; channel < out.getNumChannels(); ++channel)
            out.setSample (channel, i, gain * out.getSample (channel, i));
    }
    return out;
}

// Two phrases of eight syllables (the second a few dB louder, as a line rises), each a vowel
// on a note of the melody with vibrato, led in by a short consonant of noise.
juce::AudioBuffer<float> createVoice (double sampleRate)
{
    constexpr int syllablesPerPhrase = 8;
    constexpr double syllableLength = 0.42, phraseGap = 0.64;
    constexpr int melody[syllablesPerPhrase] = { 0, 2, 4, 5, 4, 2, 7, 4 }; // semitones above A3
    constexpr double levelsDb[syllablesPerPhrase] = { -6, -3, 0, -5, -2, -9, -1, -4 }; // per syllable
    constexpr double phraseLiftDb[2] = { -3.0, 0.0 };
    const std::array<std::array<double, 3>, 4> vowels { { { 700, 1200, 2600 }, { 400, 2000, 2550 }, { 300, 870, 2250 }, { 500, 1000, 2500 } } };

    juce::AudioBuffer<float> out (2, (int) (seconds * sampleRate));
    out.clear();
    juce::Random noise (20270102);

    for (int phrase = 0; phrase < 2; ++phrase)
        for (int syllable = 0; syllable < syllablesPerPhrase; ++syllable)
        {
            const double start = 0.25 + phrase * (syllablesPerPhrase * syllableLength + phraseGap) + syllable * syllableLength;
            const double pitch = 220.0 * std::pow (2.0, melody[syllable] / 12.0);
            const auto& vowel = vowels[(size_t) (syllable + phrase) % vowels.size()];
            const double level = std::pow (10.0, (levelsDb[syllable] + phraseLiftDb[phrase]) / 20.0);
            const int first = (int) (start * sampleRate);
            const int length = (int) (0.9 * syllableLength * sampleRate);
            double phase = 0.0;

            for (int i = 0; i < length && first + i < out.getNumSamples(); ++i)
            {
                const double t = i / sampleRate;
                const double envelope = std::min (1.0, t / 0.03) * std::min (1.0, (0.9 * syllableLength - t) / 0.06);
                phase += twoPi * pitch * (1.0 + 0.006 * std::sin (twoPi * 5.5 * t)) / sampleRate;
                double sample = 0.0;
                for (int harmonic = 1; harmonic * pitch < 5000.0; ++harmonic)
                    sample += formantGain (harmonic * pitch, vowel) / std::pow (harmonic, 1.2) * std::sin (harmonic * phase);
                if (t < 0.025)
                    sample += 0.4 * (noise.nextFloat() * 2.0 - 1.0) * (1.0 - t / 0.025);
                const auto v = (float) (level * envelope * sample);
                out.addSample (0, first + i, v);
                out.addSample (1, first + i, v);
            }
        }

    normalise (out);
    return out;
}

// An E major chord on six plucked strings (Karplus-Strong), strummed on every beat at 120 BPM:
// down-strums on the beats, softer up-strums between, strings 12 ms apart and spread across
// the stereo field.
juce::AudioBuffer<float> createStrum (double sampleRate)
{
    constexpr std::array<double, 6> strings { 82.41, 123.47, 164.81, 207.65, 246.94, 329.63 };
    constexpr double strumInterval = 0.25, stringDelay = 0.012;
    const int length = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> out (2, length);
    out.clear();
    juce::Random noise (20270103);

    for (size_t s = 0; s < strings.size(); ++s)
    {
        std::vector<float> line ((size_t) std::lround (sampleRate / strings[s]), 0.0f);
        const float pan = -0.5f + (float) s / (float) (strings.size() - 1);
        size_t position = 0;
        int nextStrum = 0;

        for (int i = 0; i < length; ++i)
        {
            const bool down = nextStrum % 2 == 0;
            const int strumStart = (int) ((nextStrum * strumInterval
                                           + stringDelay * (double) (down ? s : strings.size() - 1 - s))
                                          * sampleRate);
            if (i == strumStart)
            {
                const float strength = down ? (nextStrum % 8 == 0 ? 1.0f : 0.7f) : 0.35f;
                for (auto& v : line)
                    v = 0.5f * v + strength * (noise.nextFloat() * 2.0f - 1.0f);
                ++nextStrum;
            }
            const auto next = (position + 1) % line.size();
            const float v = line[position];
            line[position] = 0.4985f * (v + line[next]);
            position = next;
            out.addSample (0, i, (0.5f - 0.5f * pan) * v);
            out.addSample (1, i, (0.5f + 0.5f * pan) * v);
        }
    }

    normalise (out);
    return out;
}
}

Programme::Index Programme::find (const juce::String& name)
{
    for (int i = 0; i < numProgrammes; ++i)
        if (name == kinds[i].name)
            return (Index) i;
    return numProgrammes;
}

juce::AudioBuffer<float> Programme::create (Index programme, double sampleRate)
{
    switch (programme)
    {
        case drums:
            return DemoSignal::create (sampleRate, DemoSignal::Parts::drums);
        case bass:
            return createUnevenBass (sampleRate);
        case voice:
            return createVoice (sampleRate);
        case strum:
            return createStrum (sampleRate);
        case groove:
        case numProgrammes:
            break;
    }
    return DemoSignal::create (sampleRate);
}
