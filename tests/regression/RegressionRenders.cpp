/*
 * Renders test signals through the real processor and keeps a thinned copy of the output, which
 * can be written to or read from a corpus stream. A case picks the signal, settings, rate,
 * precision and channel count; render chooses the sample type and renderWith feeds the processor
 * block by block. Records in the stream carry a length but no description, so writer and reader
 * have to walk allCases in the same order.
 */
#include "tests/regression/RegressionRenders.h"

#include "tests/common/PreparedProcessor.h"

#include <cmath>

namespace
{
constexpr double seconds = 1.6;
constexpr int blockSize = 256;
constexpr double twoPi = 6.283185307179586;

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

// A fixed noise sequence, independent of any library's generator.
struct Noise
{
    // A new SignalSource starts from this seed, so each render hears the same noise.
    juce::uint32 state = 12345;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits give 0 to 16777215; dividing by 8388608 and subtracting 1 maps them to
        // -1 up to just under 1.
        return (double) (state >> 8) / 8388608.0 - 1.0;
    }
};

// Sample i of the test signal and, for the moving case, the parameter changes at its block.
struct SignalSource
{
    RegressionRenders::Signal signal;
    double sampleRate;
    Noise noise;

    // Call it once per frame in rising order: the noise advances with each call and does not
    // follow i.
    double sample (long i)
    {
        const double t = (double) i / sampleRate;
        switch (signal)
        {
            case RegressionRenders::Signal::sineBursts:
            {
                // Four 200 ms bursts of 1 kHz at -30, -18, -6 and 0 dBFS, each followed by 200 ms of silence.
                const int burst = (int) (t / 0.4);
                const bool on = std::fmod (t, 0.4) < 0.2;
                const double levels[] = { -30.0, -18.0, -6.0, 0.0 };
                // The test on burst comes first because the last block can run past 1.6 s, where
                // burst is 4 and levels has no such entry.
                return on && burst < 4 ? dbToGain (levels[burst]) * std::sin (twoPi * 1000.0 * t) : 0.0;
            }
            case RegressionRenders::Signal::noiseAndKick:
            {
                const double beat = std::fmod (t, 0.4);
                const double kick = 0.7 * std::exp (-beat * 18.0) * std::sin (twoPi * (50.0 * beat + 40.0 * (1.0 - std::exp (-beat * 30.0)) / 30.0 * 30.0));
                return kick + dbToGain (-24.0) * noise.next();
            }
            case RegressionRenders::Signal::moves:
                return dbToGain (-12.0) * std::sin (twoPi * 440.0 * t);
        }
        return 0.0;
    }
};

void applyMoves (Processor& p, double t)
{
    *p.makeupParam = t >= 0.4 ? 12.0f : 0.0f;
    *p.bypassParam = t >= 0.8 && t < 1.2;
}

template <typename Sample>
std::vector<double> renderWith (const RegressionRenders::Case& c)
{
    Processor p;
    *p.compressParam = c.compress;
    *p.timingParam = c.timingIndex;
    // Comes after the parameters are set, so preparation already finds the values of the case.
    prepareProcessor (p, c.numChannels, c.sampleRate, blockSize);

    SignalSource source { c.signal, c.sampleRate, {} };
    const auto total = (long) (seconds * c.sampleRate);
    juce::AudioBuffer<Sample> buffer (c.numChannels, blockSize);
    juce::MidiBuffer midi;
    std::vector<double> stored;

    // The last block is rendered whole. 1.6 s at 44.1 kHz is 70560 frames, which takes 276 blocks
    // or 70656 frames; at 48 kHz 300 blocks fit exactly.
    for (long start = 0; start < total; start += blockSize)
    {
        if (c.signal == RegressionRenders::Signal::moves)
            applyMoves (p, (double) start / c.sampleRate);

        for (int i = 0; i < blockSize; ++i)
        {
            // Drawn once per frame and shared by the channels, since a call per channel would
            // advance the noise twice. The second channel gets 0.8 of it, so the two are
            // distinguishable.
            const auto x = source.sample (start + i);
            for (int ch = 0; ch < c.numChannels; ++ch)
                buffer.setSample (ch, i, (Sample) (ch == 0 ? x : 0.8 * x));
        }

        p.processBlock (buffer, midi);

        // Counts the stride from the start of the render. With 256-frame blocks and a stride of
        // 32, a block leaves 8 frames, so a stereo case at 44.1 kHz stores 276 * 8 * 2 = 4416
        // values.
        for (int i = 0; i < blockSize; ++i)
            if ((start + i) % RegressionRenders::storedStride == 0)
                for (int ch = 0; ch < c.numChannels; ++ch)
                    stored.push_back ((double) buffer.getSample (ch, i));
    }
    return stored;
}
}

// Gives 2 rates * 2 precisions * 3 timings * 7 renders = 84 cases. Changing the order or the set
// puts an existing corpus out of step.
std::vector<RegressionRenders::Case> RegressionRenders::allCases()
{
    std::vector<Case> cases;
    for (double rate : { 44100.0, 48000.0 })
        for (bool precision : { false, true })
            for (int timing = 0; timing < 3; ++timing)
            {
                for (auto signal : { Signal::sineBursts, Signal::noiseAndKick })
                    for (float compress : { 0.0f, 24.0f, 48.0f })
                        cases.push_back ({ signal, compress, timing, rate, precision, 2 });
                cases.push_back ({ Signal::moves, 24.0f, timing, rate, precision, 1 });
            }
    return cases;
}

juce::String RegressionRenders::describe (const Case& c)
{
    // Indexed by the enum's value, so the texts must keep the order of Signal.
    const char* signals[] = { "sine bursts", "noise and kick", "make-up and bypass moves" };
    const char* timings[] = { "fast", "slow", "auto" };
    return juce::String (signals[(int) c.signal]) + ", compress " + juce::String (c.compress, 1) + ", "
           + timings[c.timingIndex] + ", " + juce::String (c.sampleRate, 0) + " Hz, "
           + (c.doublePrecision ? "double" : "float") + ", " + juce::String (c.numChannels) + " ch";
}

std::vector<double> RegressionRenders::render (const Case& c)
{
    return c.doublePrecision ? renderWith<double> (c) : renderWith<float> (c);
}

// The sample width is not stored; the reader derives it from the same case.
void RegressionRenders::write (juce::OutputStream& out, const Case& c, const std::vector<double>& samples)
{
    out.writeInt ((int) samples.size());
    for (double s : samples)
    {
        if (c.doublePrecision)
            out.writeDouble (s);
        else
            out.writeFloat ((float) s);
    }
}

// A count that differs from the expected one returns an empty vector and leaves the stream just
// behind the count, so the caller cannot go on to the next record.
std::vector<double> RegressionRenders::read (juce::InputStream& in, const Case& c, size_t numSamples)
{
    const auto stored = (size_t) in.readInt();
    if (stored != numSamples)
        return {};

    std::vector<double> samples (numSamples);
    for (auto& s : samples)
        s = c.doublePrecision ? in.readDouble() : (double) in.readFloat();
    return samples;
}

juce::File RegressionRenders::corpusFile()
{
    return juce::File (ZOLQJR_REGRESSION_CORPUS);
}
