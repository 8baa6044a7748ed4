#pragma once

#include "processor/ParameterTable.h"

#include <iterator>

/** The factory presets, written once: the window's "Presets" menu lists them, and the build
    generates every format's preset files from them. Each sets the three front-panel values and
    nothing else. Plain C++, so that plug-in formats and tools without JUCE use it too. */
namespace FactoryPresets
{
struct Preset
{
    const char* name;
    const char* purpose; // one line, shown beside the name where a host has room for it
    float compress;
    float makeup; // dB
    int timing; // index into ParameterTable::timingChoices
};

// Each COMPRESS and TIME CONSTANTS gives the gain reduction usual for the job on the programme
// it is measured on, and MAKE-UP keeps that programme's loudness when POWER is switched
// (tools/presets measures them; the README's table holds the figures).
inline constexpr Preset presets[] = {
    { "Vocal Level", "A vocal levelled gently", 18.0f, 3.7f, 1 },
    { "Vocal Forward", "A vocal pushed forward", 23.0f, 8.1f, 0 },
    { "Drum Bus Glue", "A drum bus held together", 20.0f, 1.2f, 1 },
    { "Drum Bus Pump", "A drum bus pumping", 32.0f, 9.9f, 0 },
    { "Room Crush", "A room mic crushed", 44.0f, 17.9f, 0 },
    { "Bass Even", "Bass kept even", 28.0f, 4.6f, 2 },
    { "Acoustic Guitar", "Acoustic guitar, strums evened out", 18.0f, 2.8f, 2 },
    { "Mix Bus Glue", "The mix bus glued", 10.0f, 1.1f, 2 },
    { "Mastering Touch", "Mastering, barely touching", 8.0f, -0.5f, 1 },
    { "Parallel Smash", "Smashed, for a parallel send", 48.0f, 20.8f, 0 },
};

inline constexpr int numPresets = static_cast<int> (std::size (presets));
} // namespace FactoryPresets
