#include "tests/host/HostedPlugin.h"

namespace
{
    std::unique_ptr<juce::AudioPluginFormat> makeFormat (HostedPlugin::Format format)
    {
        if (format == HostedPlugin::Format::vst3)
            return std::make_unique<juce::VST3PluginFormat>();
        return std::make_unique<juce::LV2PluginFormat>();
    }

    juce::String identifierFor (HostedPlugin::Format format, juce::AudioPluginFormat& pluginFormat)
    {
        if (format == HostedPlugin::Format::vst3)
            return ZOLQJR_VST3_BUNDLE;

        // JUCE's LV2 host only scans fixed folders by itself: hand it the build's LV2 folder.
        const auto folder = juce::File (ZOLQJR_LV2_BUNDLE).getParentDirectory();
        pluginFormat.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), true, false);
        return ZOLQJR_LV2_URI;
    }
}

const char* HostedPlugin::nameOf (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (Format format, double sampleRate, int blockSize,
                                                               juce::String& error)
{
    // The format object must outlive the instances it makes; keep one of each for the process.
    static std::unique_ptr<juce::AudioPluginFormat> formats[2];
    auto& pluginFormat = formats[format == Format::vst3 ? 0 : 1];
    if (pluginFormat == nullptr)
        pluginFormat = makeFormat (format);

    juce::OwnedArray<juce::PluginDescription> descriptions;
    pluginFormat->findAllTypesForFile (descriptions, identifierFor (format, *pluginFormat));

    if (descriptions.isEmpty())
    {
        error = "no plug-in found in the built bundle";
        return nullptr;
    }

    return pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (128) == name)
            return parameter;
    return nullptr;
}
