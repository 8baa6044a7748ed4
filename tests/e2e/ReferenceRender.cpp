/*
 * Makes the reference that recorded or exported audio is compared with, and measures how far two
 * signals differ. The render goes through WAV files and calls the render tool's code within this
 * process; a step that fails gives an empty buffer, so callers check the length before they
 * compare.
 */
#include "tests/e2e/ReferenceRender.h"

#include "tools/common/WavFile.h"
#include "tools/render/RenderTool.h"

#include <cmath>

juce::AudioBuffer<float> renderedByTool (const juce::AudioBuffer<float>& signal, double sampleRate,
                                         const PluginSettings& settings, const juce::File& folder)
{
    // One second in samples: at 48000 Hz the signal starts at sample 48000.
    const int leadIn = static_cast<int> (sampleRate);
    juce::AudioBuffer<float> withLeadIn (signal.getNumChannels(), leadIn + signal.getNumSamples());
    // A new AudioBuffer's samples are not initialised, so the lead-in is silent only once cleared.
    withLeadIn.clear();
    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        withLeadIn.copyFrom (channel, leadIn, signal, channel, 0, signal.getNumSamples());

    // The names are fixed, so calls that share a folder use the same two files and must not
    // overlap.
    const auto input = folder.getChildFile ("reference-input.wav");
    const auto output = folder.getChildFile ("reference-output.wav");
    if (! WavFile::write (withLeadIn, sampleRate, 32, input))
        return {};

    auto arguments = settings.renderOptions();
    arguments.addArray ({ "--format", "float", "--force", input.getFullPathName(), output.getFullPathName() });
    ProgressBar silent (stderr, false);
    if (RenderTool::run (arguments, silent).exitCode != 0)
        return {};

    juce::AudioBuffer<float> rendered;
    double renderedRate = 0.0;
    if (! WavFile::read (output, rendered, renderedRate))
        return {};

    // Sample leadIn of the render becomes sample 0, which lines the result up with the signal.
    juce::AudioBuffer<float> result (rendered.getNumChannels(), signal.getNumSamples());
    for (int channel = 0; channel < rendered.getNumChannels(); ++channel)
        result.copyFrom (channel, 0, rendered, channel, leadIn, signal.getNumSamples());
    return result;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    // Buffers with nothing in common give 0, the same as a perfect match.
    const int numSamples = juce::jmin (a.getNumSamples(), b.getNumSamples());
    for (int channel = 0; channel < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++channel)
        for (int i = 0; i < numSamples; ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

int damagedSamples (const juce::AudioBuffer<float>& audio)
{
    int damaged = 0;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto sample = audio.getSample (channel, i);
            // The comparison is exact: 1.0 and -1.0 count, 0.999 and 1.2 do not.
            damaged += ! std::isfinite (sample) || std::abs (sample) == 1.0f ? 1 : 0;
        }
    return damaged;
}
