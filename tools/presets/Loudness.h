#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Integrated loudness after ITU-R BS.1770 (K-weighting, 400 ms blocks, absolute and relative
    gates), in LUFS, measured by Debian's libebur128. */
namespace Loudness
{
double integrated (const juce::AudioBuffer<float>& buffer, double sampleRate);
}
