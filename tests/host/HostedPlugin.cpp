#include "tests/host/HostedPlugin.h"

namespace
{
#if JUCE_PLUGINHOST_LV2
// A temporary folder with a link to the bundle, removed when the process ends.
struct ScanFolder
{
    explicit ScanFolder (const juce::File& bundle)
        : path (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zolqjr-lv2-scan-" + juce::Uuid().toString()))
    {
        path.createDirectory();
        bundle.createSymbolicLink (path.getChildFile (bundle.getFileName()), true);
    }
    ~ScanFolder() { path.deleteRecursively (false); }

    juce::File path;
};
#endif

std::unique_ptr<juce::AudioPluginFormat> makeFormat (HostedPlugin::Format format)
{
#if JUCE_PLUGINHOST_LV2
    if (format == HostedPlugin::Format::lv2)
        return std::make_unique<juce::LV2PluginFormat>();
#endif
    return format == HostedPlugin::Format::vst3 ? std::make_unique<juce::VST3PluginFormat>() : nullptr;
}

std::unique_ptr<juce::AudioPluginFormat> makeScannedFormat (HostedPlugin::Format format, const juce::File& bundle)
{
    auto pluginFormat = makeFormat (format);

#if JUCE_PLUGINHOST_LV2
    // JUCE's LV2 host only scans fixed folders by itself: hand it a folder that holds the
    // bundle alone (a build folder holds much else), once per format object as a host does
    // (every further scan leaks inside the LV2 SDK).
    if (format == HostedPlugin::Format::lv2)
    {
        static const ScanFolder folder (bundle);
        pluginFormat->searchPathsForPlugins (juce::FileSearchPath (folder.path.getFullPathName()), true, false);
    }
#else
    juce::ignoreUnused (bundle);
#endif
    return pluginFormat;
}

// What the format's host loads: the LV2's URI, or the VST3's bundle (its module on Windows).
juce::String fileOrIdentifier (HostedPlugin::Format format, const juce::File& bundle, int numChannels)
{
    if (format == HostedPlugin::Format::lv2)
        return numChannels == 1 ? ZOLQJR_LV2_MONO_URI : ZOLQJR_LV2_URI;
#if JUCE_WINDOWS
    // JUCE's VST3 host on Windows loads the file it is given as the module: the DLL in the bundle.
    return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()).getFullPathName();
#else
    return bundle.getFullPathName();
#endif
}
}

const char* HostedPlugin::nameOf (Format format)
{
    return format == Format::vst3 ? "VST3" : "LV2";
}

juce::File HostedPlugin::builtBundle (Format format)
{
    return juce::File (format == Format::vst3 ? ZOLQJR_VST3_BUNDLE : ZOLQJR_LV2_BUNDLE);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (Format format, double sampleRate, int blockSize,
                                                               juce::String& error, int numChannels)
{
    return load (format, builtBundle (format), sampleRate, blockSize, error, numChannels);
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (Format format, const juce::File& bundle,
                                                               double sampleRate, int blockSize, juce::String& error,
                                                               int numChannels)
{
    // The format object must outlive the instances it makes; keep one of each for the process.
    static std::unique_ptr<juce::AudioPluginFormat> formats[2];
    auto& pluginFormat = formats[format == Format::vst3 ? 0 : 1];
    if (pluginFormat == nullptr)
        pluginFormat = makeScannedFormat (format, bundle);

    if (pluginFormat == nullptr)
    {
        error = juce::String ("this build hosts no ") + nameOf (format);
        return nullptr;
    }

    juce::OwnedArray<juce::PluginDescription> descriptions;
    pluginFormat->findAllTypesForFile (descriptions, fileOrIdentifier (format, bundle, numChannels));

    if (descriptions.isEmpty())
    {
        error = "no plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }

    return pluginFormat->createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // Returns the first match; 128 is the longest name length asked for.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (128) == name)
            return parameter;
    return nullptr;
}

juce::StringArray HostedPlugin::parameterNames (Format format)
{
    return { "Compress", "Makeup", "Timing", format == Format::vst3 ? "VuMode" : "Meter", "Bypass" };
}
