/*
 * Configures one Processor from RenderSettings and runs audio through it in place. The constructor
 * does all the setup, then process cuts a buffer into blocks for processBlock, which converts to
 * double and back when the settings ask for it.
 */
#include "tools/common/OfflineHost.h"

OfflineHost::OfflineHost (const RenderSettings& s, double sampleRate, int numChannels)
    : settings (s), doubleBlock (numChannels, s.blockSize)
{
    *processor.compressParam = settings.compress;
    *processor.makeupParam = settings.makeup;
    *processor.timingParam = settings.timing;
    *processor.bypassParam = settings.bypass;

    // Any count other than 1 is declared as stereo, so callers should pass 1 or 2.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor.setBusesLayout (layout);

    processor.setProcessingPrecision (settings.doublePrecision ? juce::AudioProcessor::doublePrecision
                                                               : juce::AudioProcessor::singlePrecision);
    processor.setRateAndBufferSizeDetails (sampleRate, settings.blockSize);
    processor.prepareToPlay (sampleRate, settings.blockSize);
}

void OfflineHost::processBlock (juce::AudioBuffer<float>& block)
{
    jassert (block.getNumSamples() <= settings.blockSize);

    if (! settings.doublePrecision)
    {
        processor.processBlock (block, midi);
        return;
    }

    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    // Uses the scratch memory allocated in the constructor, so no block needs new sample storage.
    // That memory has blockSize samples per channel, which is why a block may not be longer.
    juce::AudioBuffer<double> view (doubleBlock.getArrayOfWritePointers(), numChannels, numSamples);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            view.setSample (channel, i, block.getSample (channel, i));

    processor.processBlock (view, midi);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, static_cast<float> (view.getSample (channel, i)));
}

void OfflineHost::process (juce::AudioBuffer<float>& buffer)
{
    // With a block size of 512, 1000 samples run as 512 and 488. The block size must be positive,
    // or start would never advance.
    for (int start = 0; start < buffer.getNumSamples(); start += settings.blockSize)
    {
        const int length = juce::jmin (settings.blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processBlock (block);
    }
}
