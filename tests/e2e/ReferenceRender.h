#pragma once

#include "tests/e2e/PluginSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

// What zolqjr-render makes of a signal with the given settings (files in folder, which must
// exist). A host's instance has run on silence for a while before the signal reaches it, so the
// signal is rendered after a second of silence that is then cut off: both are past the start-up
// transients (the make-up gain gliding up from zero). Empty when the tool fails.
juce::AudioBuffer<float> renderedByTool (const juce::AudioBuffer<float>& signal, double sampleRate,
                                         const PluginSettings& settings, const juce::File& folder);

// The largest difference between two signals' samples over their common channels and length.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Samples a host's damage leaves in an export: not finite, or exactly full scale (as a host's
// heap corruption once wrote -1.0 into every 2048th sample), which a float signal from the
// plug-in reaches only by a chance too small to see.
int damagedSamples (const juce::AudioBuffer<float>& audio);
