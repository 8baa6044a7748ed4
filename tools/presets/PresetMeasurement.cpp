/*
 * Renders a programme through the compressor and reduces the result to gain reduction and loudness
 * figures. measure sets a compressed render against a bypassed render of the same programme.
 * balancedMakeup calls measure repeatedly to search for a make-up gain, so it costs several full
 * renders. programmeOf is separate and maps a preset's name to its programme.
 */
#include "tools/presets/PresetMeasurement.h"

#include "tools/common/GainReductionTrace.h"
#include "tools/common/OfflineHost.h"
#include "tools/presets/Loudness.h"

#include <cmath>
#include <cstring>

namespace
{
struct MeasuredOn
{
    const char* preset;
    Programme::Index programme;
};

// programmeOf compares these names with strcmp, so they must match the factory presets' names to
// the letter; a preset with no entry gets numProgrammes.
constexpr MeasuredOn measuredOn[] = {
    { "Vocal Level", Programme::voice },
    { "Vocal Forward", Programme::voice },
    { "Drum Bus Glue", Programme::drums },
    { "Drum Bus Pump", Programme::drums },
    { "Room Crush", Programme::drums },
    { "Bass Even", Programme::bass },
    { "Acoustic Guitar", Programme::strum },
    { "Mix Bus Glue", Programme::groove },
    { "Mastering Touch", Programme::groove },
    { "Parallel Smash", Programme::drums },
};

double loudnessWithPowerOff (const juce::AudioBuffer<float>& programme)
{
    RenderSettings settings;
    settings.bypass = true;
    // The host renders in place, so the caller's programme is copied first.
    juce::AudioBuffer<float> output (programme);
    OfflineHost host (settings, PresetMeasurement::sampleRate, output.getNumChannels());
    host.process (output);
    return Loudness::integrated (output, PresetMeasurement::sampleRate);
}
}

PresetMeasurement PresetMeasurement::measure (const juce::AudioBuffer<float>& programme, float compress, float makeup,
                                              int timing)
{
    RenderSettings settings;
    settings.compress = compress;
    settings.makeup = makeup;
    settings.timing = timing;
    const auto trace = GainReductionTrace::render (programme, sampleRate, settings);

    PresetMeasurement result;
    result.averageGainReductionDb = trace.averageDb;
    result.peakGainReductionDb = trace.peakDb;
    result.loudnessChangeDb = Loudness::integrated (trace.output, sampleRate) - loudnessWithPowerOff (programme);
    return result;
}

float PresetMeasurement::balancedMakeup (const juce::AudioBuffer<float>& programme, float compress, int timing)
{
    const auto& range = ParameterTable::makeup;
    // The loudness follows MAKE-UP nearly dB for dB (the output stage bends it a little), so a
    // few steps from the first guess settle on the grid point nearest a change of 0.
    auto makeup = range.legalValue (0.0f);
    auto change = measure (programme, compress, makeup, timing).loudnessChangeDb;
    for (int step = 0; step < 4 && std::abs (change) > 0.5 * range.step; ++step)
    {
        // A change of -3.2 dB at a make-up of 0 asks legalValue for 3.2, which cancels the loss.
        const auto next = range.legalValue (makeup - (float) change);
        // Both values come from legalValue, so an exact comparison works; measuring the same point
        // again would only repeat the render.
        if (next == makeup)
            break;
        makeup = next;
        change = measure (programme, compress, makeup, timing).loudnessChangeDb;
    }

    // The nearer of the two grid points around a change of 0.
    const auto neighbour = range.legalValue (makeup + (change > 0.0 ? -range.step : range.step));
    const auto neighbourChange = measure (programme, compress, neighbour, timing).loudnessChangeDb;
    // The strict comparison keeps makeup on a tie, including when legalValue turned the neighbour
    // back into makeup itself.
    return std::abs (neighbourChange) < std::abs (change) ? neighbour : makeup;
}

Programme::Index programmeOf (const FactoryPresets::Preset& preset)
{
    for (const auto& entry : measuredOn)
        if (std::strcmp (entry.preset, preset.name) == 0)
            return entry.programme;
    return Programme::numProgrammes;
}
