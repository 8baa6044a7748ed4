#pragma once

#include "processor/FactoryPresets.h"
#include "tools/presets/Programme.h"

/** What a factory preset does to the programme it is measured on, at 48 kHz. */
struct PresetMeasurement
{
    static constexpr double sampleRate = 48000.0;

    /** How far the output falls below what the same settings give the programme 100 dB quieter
        (GainReductionTrace), where the programme is audible: on average and at most. */
    double averageGainReductionDb = 0.0, peakGainReductionDb = 0.0;
    /** Integrated loudness with POWER on minus with POWER off. */
    double loudnessChangeDb = 0.0;

    static PresetMeasurement measure (const juce::AudioBuffer<float>& programme, float compress, float makeup, int timing);

    /** The MAKE-UP on its 0.1 dB grid at which switching POWER changes the loudness least. */
    static float balancedMakeup (const juce::AudioBuffer<float>& programme, float compress, int timing);
};

/** The programme each factory preset is measured on; numProgrammes for a preset without one. */
Programme::Index programmeOf (const FactoryPresets::Preset& preset);
