#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the plug-in from its built bundle through JUCE's own hosting, as a DAW would.
namespace HostedPlugin
{
enum class Format
{
    vst3,
    lv2
};

const char* nameOf (Format format);

// The bundle of this format that the build made.
juce::File builtBundle (Format format);

// Loads the built bundle. Returns nullptr and fills error when it cannot be loaded. The LV2
// bundle holds a plug-in for each layout: numChannels 1 loads the mono one (the VST3 is one
// plug-in for both, laid out by the host).
std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                 juce::String& error, int numChannels = 2);

// Loads the given bundle instead. A process loads each format from one folder only: the
// first load of an LV2 bundle makes it the one the LV2 host scans.
std::unique_ptr<juce::AudioPluginInstance> load (Format format, const juce::File& bundle, double sampleRate,
                                                 int blockSize, juce::String& error, int numChannels = 2);

// The names under which the host lists the five parameters the formats share: COMPRESS,
// MAKE-UP, TIME CONSTANTS, the meter's mode and the bypass. The LV2's bypass is its enabled
// port, which JUCE's LV2 host turns into a bypass parameter of its own.
juce::StringArray parameterNames (Format format);

// The hosted parameter with this name, or nullptr (hosts may add parameters of their own).
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);
}
