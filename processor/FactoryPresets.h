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

// Provisional values: the settings are chosen by listening and measurement, see the README's table.
inline constexpr Preset presets[] = {
    { "Vocal Level", "A vocal levelled gently", 14.0f, 0.0f, 1 },
    { "Vocal Forward", "A vocal pushed forward", 24.0f, 0.0f, 0 },
    { "Drum Bus Glue", "A drum bus held together", 16.0f, 0.0f, 1 },
    { "Drum Bus Pump", "A drum bus pumping", 30.0f, 0.0f, 0 },
    { "Room Crush", "A room mic crushed", 44.0f, 0.0f, 0 },
    { "Bass Even", "Bass kept even", 20.0f, 0.0f, 1 },
    { "Acoustic Guitar", "Acoustic guitar, strums evened out", 16.0f, 0.0f, 2 },
    { "Mix Bus Glue", "The mix bus glued", 10.0f, 0.0f, 2 },
    { "Mastering Touch", "Mastering, barely touching", 6.0f, 0.0f, 1 },
    { "Parallel Smash", "Smashed, for a parallel send", 48.0f, 0.0f, 0 },
};

inline constexpr int numPresets = static_cast<int> (std::size (presets));
} // namespace FactoryPresets
