#pragma once

#include "processor/Processor.h"
#include "tools/common/RenderSettings.h"

// Runs one Processor the way a host does: sets the parameters, declares the channel layout,
// sample rate, block size and precision, calls prepareToPlay and then processes blocks.
class OfflineHost
{
public:
    OfflineHost (const RenderSettings& settings, double sampleRate, int numChannels);

    // One block of at most the block size, processed in place in the configured precision.
    void processBlock (juce::AudioBuffer<float>& block);

    // A whole buffer, cut into blocks of the configured size.
    void process (juce::AudioBuffer<float>& buffer);

    Processor& getProcessor() noexcept { return processor; }

private:
    Processor processor;
    RenderSettings settings;
    juce::AudioBuffer<double> doubleBlock;
    juce::MidiBuffer midi;
};
