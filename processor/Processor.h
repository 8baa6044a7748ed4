#pragma once

#include "dsp/AudioPath.h"
#include "processor/PresetInUse.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The plug-in's audio processor: buses, the five parameters, the single program, the
// state block and the compressor's audio path.
class Processor : public juce::AudioProcessor
{
public:
    Processor();
    ~Processor() override;

    // True: the gain-reduction meter uses the output meter's ballistics. Written on the
    // message thread; requestMeterRedesign hands a change to the audio thread.
    std::atomic<bool> grMeterToVU { true };

    juce::AudioParameterFloat* compressParam = nullptr;
    juce::AudioParameterFloat* makeupParam = nullptr;
    juce::AudioParameterChoice* timingParam = nullptr;
    juce::AudioParameterChoice* vuModeParam = nullptr;
    juce::AudioParameterBool* bypassParam = nullptr;
    // The window's preset in use, marked by its menu.
    std::unique_ptr<PresetInUse> presetInUse;

    // Meter readings written by the audio thread and read by the editor.
    std::atomic<double> grMeterValue { AudioPath::restingGainReductionReading };
    std::atomic<double> vuMeterValue { 0.0 };
    std::atomic<int> vuMode { 0 };
    // Blocks finished so far and the last one's length: the editor sees from them when the host
    // has stopped processing, and the readings with it.
    std::atomic<uint32_t> blocksFinished { 0 };
    std::atomic<double> lastBlockSeconds { 0.0 };
    // Written and read by the editor only.
    std::atomic<double> meterDisplayValue { 0.0 };

    // Asks the audio thread to design the meter filters again from grMeterToVU before its next block.
    void requestMeterRedesign();

    // One block processed in place in the host's own channels (1 or 2), for the plug-in formats
    // of our own, whose hosts may choose mono or stereo per block. Audio thread.
    void processChannels (float* const* channels, int numChannels, int numSamples) noexcept;
    void processChannels (double* const* channels, int numChannels, int numSamples) noexcept;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    juce::int32 getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet& mainInputLayout,
                                                const juce::AudioChannelSet& mainOutputLayout,
                                                bool idForAudioSuite) const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

private:
    std::atomic<bool> meterRedesignRequested { false };

    // Audio-thread state: the timing of the last block and the processing around the engine.
    Timing timing = Timing::fast;
    AudioPath audioPath;

    double compressAmount() const;
    void designMeters();

    // hostBypass: the host bypasses the plug-in by a switch of its own, besides "Bypass".
    template <typename Sample>
    void process (juce::AudioBuffer<Sample>& buffer, bool hostBypass);
    template <typename Sample>
    void processInPlace (Sample* const* channels, int numChannels, int numSamples, bool hostBypass) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Processor)
};
