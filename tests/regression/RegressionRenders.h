#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Short deterministic renders through the real processor that pin the plug-in's sound.
namespace RegressionRenders
{
enum class Signal
{
    sineBursts,
    noiseAndKick,
    moves
};

struct Case
{
    Signal signal;
    float compress;
    int timingIndex;
    double sampleRate;
    bool doublePrecision;
    int numChannels;
};

// Every case, in the order the corpus file stores them.
std::vector<Case> allCases();

juce::String describe (const Case& c);

// Every storedStride-th frame of the render, all channels interleaved.
std::vector<double> render (const Case& c);

inline constexpr int storedStride = 32;

// Float renders are stored as 32-bit floats (exact), double renders as doubles.
void write (juce::OutputStream& out, const Case& c, const std::vector<double>& samples);
std::vector<double> read (juce::InputStream& in, const Case& c, size_t numSamples);

juce::File corpusFile();
}
