/*
 * Builds a groove by adding short synthesised sounds into separate drum and bass buffers, then
 * scales the requested part by a gain measured on their sum. create walks the bars and places the
 * sounds; each voice hands addSound a function of the time since its own onset. addSound calls
 * that function once per frame, in order, so a voice can keep a running phase or the previous
 * noise value between calls. Snare and hats draw from one shared random generator, so the order of
 * the calls decides the samples.
 */
#include "tools/common/DemoSignal.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

// Adds `length` seconds of generate (t) from `start`, with left and right gains.
template <typename Generate>
void addSound (juce::AudioBuffer<float>& out, double sampleRate, double start, double length, float left,
               float right, Generate&& generate)
{
    // The count is clipped to the end of the buffer, so a tail that outlasts the last bar is cut.
    // At 48 kHz the final hat starts at 7.75 s, frame 372000 of 384000, and keeps 12000 of its
    // roughly 25920 frames. A start past the end gives a negative count and adds nothing.
    const int first = static_cast<int> (start * sampleRate);
    const int count = juce::jmin (static_cast<int> (length * sampleRate), out.getNumSamples() - first);

    for (int i = 0; i < count; ++i)
    {
        const auto v = static_cast<float> (generate (i / sampleRate));
        out.addSample (0, first + i, left * v);
        out.addSample (1, first + i, right * v);
    }
}

// Bass line in semitones above E1, one entry per eighth note; -1 is a rest.
const int bassLine[16] = { 0, 0, 12, 0, 3, -1, 5, 3, 0, 0, 12, 0, 7, 5, 3, -1 };
}

void DemoSignal::addKick (juce::AudioBuffer<float>& out, double sampleRate, double start)
{
    // The phase is summed step by step because the frequency changes with every sample; sin (twoPi
    // * f * t) with a moving f would bend the pitch wrongly.
    double phase = 0.0;
    addSound (out, sampleRate, start, 0.45, 1.0f, 1.0f,
              [&] (double t) {
                  // The pitch falls from 135 Hz to 45 Hz, giving the click and the body.
                  phase += twoPi * (45.0 + 90.0 * std::exp (-t / 0.03)) / sampleRate;
                  return 0.9 * std::exp (-t / 0.22) * std::sin (phase);
              });
}

void DemoSignal::addSnare (juce::AudioBuffer<float>& out, double sampleRate, double start, juce::Random& noise)
{
    double previous = 0.0;
    addSound (out, sampleRate, start, 0.3, 1.0f, 1.0f,
              [&] (double t) {
                  const double white = noise.nextDouble() * 2.0 - 1.0;
                  const double bright = white - 0.6 * previous; // tilts the noise towards the highs
                  previous = white;
                  return 0.45 * std::exp (-t / 0.07) * bright
                         + 0.35 * std::exp (-t / 0.04) * std::sin (twoPi * 185.0 * t);
              });
}

void DemoSignal::addHat (juce::AudioBuffer<float>& out, double sampleRate, double start, double decay, float pan,
                         juce::Random& noise)
{
    double previous = 0.0;
    // After six decay times the envelope is down to about 0.0025, so the cut is barely there. A
    // pan of 0.3 gives gains of 0.7 left and 1.3 right.
    addSound (out, sampleRate, start, decay * 6.0, 1.0f - pan, 1.0f + pan,
              [&] (double t) {
                  const double white = noise.nextDouble() * 2.0 - 1.0;
                  const double high = white - previous; // a first difference keeps only the top
                  previous = white;
                  return 0.12 * std::exp (-t / decay) * high;
              });
}

void DemoSignal::addBassNote (juce::AudioBuffer<float>& out, double sampleRate, double start, double length,
                              double frequency)
{
    addSound (out, sampleRate, start, length, 0.9f, 0.8f,
              [&] (double t) {
                  // A 5 ms rise, a decay towards 0.4 and a 10 ms fade that reaches zero at the
                  // note's end, so neither edge clicks.
                  const double envelope = juce::jmin (1.0, t / 0.005) * (0.4 + 0.6 * std::exp (-t / 0.12))
                                          * juce::jmin (1.0, (length - t) / 0.01);
                  double tone = 0.0;
                  for (int n = 1; n <= 5; ++n)
                      tone += std::sin (twoPi * n * frequency * t) / n;
                  return 0.28 * envelope * tone;
              });
}

juce::AudioBuffer<float> DemoSignal::create (double sampleRate, Parts parts)
{
    const double beat = 60.0 / bpm;
    const double eighth = beat / 2.0;
    const int length = static_cast<int> (bars * 4 * beat * sampleRate);
    juce::AudioBuffer<float> drums (2, length), bass (2, length);
    drums.clear();
    bass.clear();
    // The fixed seed makes calls repeatable. Adding or moving a noisy hit changes the noise of
    // those after it.
    juce::Random noise (20260101);

    for (int bar = 0; bar < bars; ++bar)
    {
        const double barStart = bar * 4 * beat;

        addKick (drums, sampleRate, barStart);
        addKick (drums, sampleRate, barStart + 2 * beat);
        if (bar % 2 == 1)
            addKick (drums, sampleRate, barStart + 2.5 * beat);

        addSnare (drums, sampleRate, barStart + beat, noise);
        addSnare (drums, sampleRate, barStart + 3 * beat, noise);

        for (int e = 0; e < 8; ++e)
            addHat (drums, sampleRate, barStart + e * eighth, e == 7 ? 0.09 : 0.018, e % 2 == 0 ? 0.3f : -0.3f, noise);

        for (int e = 0; e < 8; ++e)
        {
            // Even bars play the first eight entries, odd bars the last eight. Entry 12 doubles
            // 41.2 Hz to 82.4 Hz.
            const int note = bassLine[(bar % 2) * 8 + e];
            if (note >= 0)
                addBassNote (bass, sampleRate, barStart + e * eighth, eighth * 0.9, 41.2034 * std::pow (2.0, note / 12.0));
        }
    }

    juce::AudioBuffer<float> mix (drums);
    for (int channel = 0; channel < 2; ++channel)
        mix.addFrom (channel, 0, bass, channel, 0, length);

    // The mix peaks at -12 dBFS, leaving room for the make-up gain of the renders; a part keeps
    // its level in the mix.
    const auto gain = 0.2512f / juce::jmax (mix.getMagnitude (0, length), 1e-6f);
    // A reference to one of the three local buffers, so the return copies it.
    auto& out = parts == Parts::drums ? drums : (parts == Parts::bass ? bass : mix);
    out.applyGain (gain);
    return out;
}
