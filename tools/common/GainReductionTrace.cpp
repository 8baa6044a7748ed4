/*
 * Renders the programme twice, at its own level and 100 dB down, and takes the ratio of the two
 * output levels in overlapping windows as the gain reduction. renderCopy undoes the gain it
 * applied, which makes the two outputs directly comparable.
 */
#include "tools/common/GainReductionTrace.h"

#include "tools/common/OfflineHost.h"
#include "tools/common/SignalLevels.h"

namespace
{
constexpr float referenceScale = 1.0e-5f; // -100 dB
constexpr double audibleDb = -60.0;

juce::AudioBuffer<float> renderCopy (const juce::AudioBuffer<float>& input, double sampleRate,
                                     const RenderSettings& settings, float gain)
{
    juce::AudioBuffer<float> buffer (input);
    buffer.applyGain (gain);
    // A new host for each render, so no compressor state carries over.
    OfflineHost host (settings, sampleRate, buffer.getNumChannels());
    host.process (buffer);
    buffer.applyGain (1.0f / gain);
    return buffer;
}

double stereoRms (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    // Averages power over the channels: 0.3 and 0.4 give 0.354.
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        sum += juce::square (SignalLevels::rms (buffer.getReadPointer (channel), start, length));
    return std::sqrt (sum / buffer.getNumChannels());
}
}

GainReductionTrace::Result GainReductionTrace::render (const juce::AudioBuffer<float>& input, double sampleRate,
                                                       const RenderSettings& settings)
{
    Result result;
    result.output = renderCopy (input, sampleRate, settings, 1.0f);
    const auto reference = renderCopy (input, sampleRate, settings, referenceScale);

    const int window = static_cast<int> (0.01 * sampleRate);
    double sum = 0.0;

    // Windows overlap by half; a remainder shorter than one window is not measured.
    for (int start = 0; start + window <= input.getNumSamples(); start += window / 2)
    {
        if (SignalLevels::toDb (stereoRms (input, start, window)) < audibleDb)
            continue;

        // Positive means reduction: 0.2 against 0.1 gives 6 dB.
        const double reduction
            = SignalLevels::toDb (stereoRms (reference, start, window) / stereoRms (result.output, start, window));
        result.reductionDb.push_back ({ (start + window / 2) / sampleRate, reduction });
        result.peakDb = juce::jmax (result.peakDb, reduction);
        sum += reduction;
    }

    // With no audible window the average stays 0.
    if (! result.reductionDb.empty())
        result.averageDb = sum / static_cast<double> (result.reductionDb.size());

    return result;
}
