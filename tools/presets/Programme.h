#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The programmes the factory presets are measured on, all stereo and deterministic: the demo
    groove, its drums, its bass line played unevenly, and two synthesised sources the groove
    lacks, a sung line and a strummed acoustic guitar. */
namespace Programme
{
struct Kind
{
    const char* name;
    const char* description; // for the README
};

enum Index
{
    groove,
    drums,
    bass,
    voice,
    strum,
    numProgrammes
};

inline constexpr Kind kinds[numProgrammes] = {
    { "groove", "the demo groove, kick, snare, hats and bass, peaks at -12 dBFS" },
    { "drums", "the demo groove's drums alone, at their level in the groove" },
    { "bass", "the demo groove's bass line alone, its notes played up to 7 dB apart" },
    { "voice", "a sung line, two phrases of syllables whose levels vary by 9 dB, peaks at -12 dBFS" },
    { "strum", "an acoustic guitar's chords strummed on every beat, up-strums softer, peaks at -12 dBFS" },
};

/** Finds a programme by name; numProgrammes for none. */
Index find (const juce::String& name);

juce::AudioBuffer<float> create (Index programme, double sampleRate);
}
