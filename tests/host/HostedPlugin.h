#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads the plug-in from its built bundle through JUCE's own hosting, as a DAW would.
namespace HostedPlugin
{
    enum class Format { vst3, lv2 };

    const char* nameOf (Format format);

    // Returns nullptr and fills error when the bundle cannot be loaded.
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize,
                                                     juce::String& error);

    // The hosted parameter with this name, or nullptr (hosts may add parameters of their own).
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);
}
