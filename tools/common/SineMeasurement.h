#pragma once

#include "tools/common/RenderSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Steady sine tones through a fresh Processor (stereo, the same tone in both channels, 48 kHz).
// Levels are sine peaks in dBFS: 0 dBFS is a full-scale sine.
class SineMeasurement
{
public:
    static constexpr double sampleRate = 48000.0;

    // The left output of `seconds` of the tone.
    static std::vector<float> render (const RenderSettings& settings, double levelDb, double frequency, double seconds);

    // Output over input amplitude at the tone's frequency, in dB, once the compressor has settled.
    static double steadyGainDb (const RenderSettings& settings, double levelDb, double frequency = 1000.0);

    // How far the steady gain at levelDb lies below the small-signal gain (a -120 dBFS tone) of the
    // same settings; positive values are reduction.
    static double gainReductionDb (const RenderSettings& settings, double levelDb, double frequency = 1000.0);

    static constexpr double settleSeconds = 2.0;
    static constexpr double smallSignalDb = -120.0;
};
