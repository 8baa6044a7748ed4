#pragma once

#include "processor/ParameterTable.h"

#include "dsp/AudioPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The LV2 plug-ins' URIs and ports, shared by the plug-in, its window and the bundle's
    description. The control ports come first and are numbered the same in the stereo and the
    mono plug-in; the audio ports follow. Hosts keep values by symbol, so symbols never change. */
namespace Lv2Ports
{
inline constexpr const char* stereoUri = "https://quillmoor.com/plugins/zolqjr";
inline constexpr const char* monoUri = "https://quillmoor.com/plugins/zolqjr-mono";
inline constexpr const char* uiUri = "https://quillmoor.com/plugins/zolqjr#ui";
/** The property under which JUCE's LV2 wrapper, used by earlier versions, kept its state. */
inline constexpr const char* legacyStateUri = "https://quillmoor.com/plugins/zolqjr:StateString";

enum Index : uint32_t
{
    compress,
    makeup,
    timing,
    meterMode,
    /** POWER, and the host's bypass switch (lv2:enabled): 1 processes, 0 bypasses. */
    enabled,
    /** The per-user meter setting (the window writes it): 1 gives the gain-reduction meter the
        output meter's ballistics. Hidden from hosts' generic controls. */
    slowGainReductionMeter,
    /** Output: the gain reduction the meter shows, in dB (0 at rest). */
    gainReduction,
    /** Output: the output level the meter shows, in dB relative to 0 VU (-18 dBFS). */
    outputLevel,
    numControlPorts,
    firstAudioPort = numControlPorts
};

/** How a control port is described to hosts. */
struct ControlPort
{
    const char* symbol;
    const char* name;
    bool isOutput;
    float minimum, maximum, defaultValue;
};

inline constexpr ControlPort controlPorts[numControlPorts] = {
    { "compress", "Compress", false, ParameterTable::compress.minimum, ParameterTable::compress.maximum,
      ParameterTable::compress.defaultValue },
    { "makeup", "Makeup", false, ParameterTable::makeup.minimum, ParameterTable::makeup.maximum,
      ParameterTable::makeup.defaultValue },
    { "timing", "Timing", false, 0.0f, ParameterTable::numTimingChoices - 1.0f, (float) ParameterTable::defaultTimingChoice },
    { "meter", "Meter", false, 0.0f, 1.0f, 0.0f },
    { "enabled", "Power", false, 0.0f, 1.0f, 1.0f },
    { "gr_meter_slow", "Slow GR Meter", false, 0.0f, 1.0f, 1.0f },
    { "gain_reduction", "Gain Reduction", true, 0.0f, 40.0f, 0.0f },
    { "output_level", "Output Level", true, -40.0f, 20.0f, -40.0f },
};

/** The output ports' values from the audio path's meter readings, and back (for the window).
    Silence reads as the outputs' minimum. */
inline float gainReductionDb (double reading)
{
    const auto db = 20.0 * std::log10 (AudioPath::restingGainReductionReading / std::max (reading, 1.0e-9));
    return (float) std::clamp (db, 0.0, (double) controlPorts[gainReduction].maximum);
}
inline double gainReductionReading (float db) { return AudioPath::restingGainReductionReading * std::pow (10.0, -db / 20.0); }
inline float outputLevelDb (double vuReading)
{
    const auto db = 20.0 * std::log10 (std::max (vuReading, 1.0e-9));
    return (float) std::clamp (db, (double) controlPorts[outputLevel].minimum, (double) controlPorts[outputLevel].maximum);
}
inline double outputLevelReading (float db)
{
    return db <= controlPorts[outputLevel].minimum ? 0.0 : std::pow (10.0, db / 20.0);
}

/** The audio ports of a plug-in of numChannels channels (1 or 2): inputs, then outputs. */
constexpr uint32_t audioInput (uint32_t channel) { return firstAudioPort + channel; }
constexpr uint32_t audioOutput (uint32_t numChannels, uint32_t channel) { return firstAudioPort + numChannels + channel; }
constexpr uint32_t numPorts (uint32_t numChannels) { return firstAudioPort + 2 * numChannels; }
}
