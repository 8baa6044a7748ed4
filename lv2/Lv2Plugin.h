#pragma once

#include "dsp/AudioPath.h"
#include "lv2/Lv2Ports.h"
#include "lv2/RestoredValues.h"

#include <array>
#include <atomic>
#include <vector>

/** One instance of the LV2 plug-in, mono or stereo: the host's ports around the same audio
    path as the VST3's. The control ports are read once per block; a value out of range is
    limited to it and NaN gives the default. */
class Lv2Plugin
{
public:
    Lv2Plugin (uint32_t numChannels, double sampleRate);

    void connect (uint32_t port, void* data) noexcept;
    void activate() noexcept;
    void run (uint32_t numSamples) noexcept;

    /** The state block the host should keep, or an empty one when the ports say everything. */
    std::vector<uint8_t> saveState() const;
    /** Takes the values of a state block (today's or an earlier version's). */
    void restoreState (const std::vector<uint8_t>& block);

    uint32_t getNumChannels() const noexcept { return numChannels; }

private:
    using Controls = RestoredValues::Controls;

    /** The control ports' values as the audio path takes them. */
    Controls readControls() const noexcept;
    float readPort (uint32_t port) const noexcept;
    void configure (const Controls& controls) noexcept;

    const uint32_t numChannels;
    const double sampleRate;

    std::array<const float*, Lv2Ports::gainReduction> controlInputs {};
    float* gainReductionOutput = nullptr;
    float* outputLevelOutput = nullptr;
    std::array<const float*, 2> audioInputs {};
    std::array<float*, 2> audioOutputs {};

    AudioPath audioPath;
    Timing timing = Timing::slow;
    bool slowGainReductionMeter = true;
    RestoredValues restored;
    // The values of the last block, for a state saved while restored values hold: the host may
    // save while the audio thread runs.
    std::array<std::atomic<float>, RestoredValues::numParameters> lastControls {};
};
