#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// Whole-file WAV and AIFF access for the tools and their tests.
namespace WavFile
{
// Writes the buffer as a WAV file (bits 24: PCM, 32: float), replacing the file.
bool write (const juce::AudioBuffer<float>& buffer, double sampleRate, int bits, const juce::File& file);

// Reads a whole WAV or AIFF file; returns false when it is not one.
bool read (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate);
}
