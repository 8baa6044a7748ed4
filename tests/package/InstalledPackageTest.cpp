#include "tests/clap/ClapHost.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using HostedPlugin::Format;

// The plug-ins as the Debian package installs them, loaded from the root that
// ZOLQJR_PACKAGE_ROOT names (PackageTest.sh installs the package there).
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocks = 40;

juce::File installedBundle (Format format)
{
    const auto* root = std::getenv ("ZOLQJR_PACKAGE_ROOT");
    const auto usrLib = juce::File (root != nullptr ? root : "/nonexistent").getChildFile ("usr/lib");
    return format == Format::vst3 ? usrLib.getChildFile ("vst3/ZOLQjr.vst3")
                                  : usrLib.getChildFile ("lv2/ZOLQjr.lv2");
}

// Whether the process has mapped a module from inside the folder: proof that the instance
// runs the installed binary and not another copy the host found on its own search path.
bool mapsModuleFrom (const juce::File& folder)
{
    juce::StringArray maps;
    maps.addLines (juce::File ("/proc/self/maps").loadFileAsString());
    for (const auto& line : maps)
        if (line.contains (folder.getFullPathName() + "/") && line.endsWith (".so"))
            return true;
    return false;
}

double rms (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return std::sqrt (sum / (buffer.getNumChannels() * buffer.getNumSamples()));
}

// The VST3, and each of the LV2 bundle's two plug-ins.
struct Installed
{
    Format format;
    int numChannels;
    const char* name;
};

class InstalledPackageTest : public ::testing::TestWithParam<Installed>
{
};
}

// A loud sine at full COMPRESS comes out finite and lower: the installed module loads, its
// parameters are there and the signal path runs.
TEST_P (InstalledPackageTest, LoadsFromTheRootAndCompresses)
{
    const auto [format, numChannels, name] = GetParam();
    const auto bundle = installedBundle (format);
    ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

    juce::String error;
    auto plugin = HostedPlugin::load (format, bundle, sampleRate, blockSize, error, numChannels);
    ASSERT_NE (plugin, nullptr) << error;
    EXPECT_TRUE (mapsModuleFrom (bundle)) << "no module from " << bundle.getFullPathName() << " is loaded";
    EXPECT_EQ (plugin->getName(), juce::String (name));
    ASSERT_EQ (plugin->getMainBusNumInputChannels(), numChannels);

    // Set once prepared: JUCE's LV2 host makes a new instance in prepareToPlay from a state of
    // the ports, which a parameter reaches only in a processed block.
    plugin->enableAllBuses();
    plugin->prepareToPlay (sampleRate, blockSize);
    auto* compress = HostedPlugin::findParameter (*plugin, "Compress");
    ASSERT_NE (compress, nullptr);
    compress->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    double inputRms = 0.0, outputRms = 0.0;
    for (int block = 0; block < blocks; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto phase = juce::MathConstants<double>::twoPi * 1000.0 * (block * blockSize + i) / sampleRate;
            for (int channel = 0; channel < numChannels; ++channel)
                buffer.setSample (channel, i, 0.5f * (float) std::sin (phase));
        }
        inputRms = rms (buffer);
        plugin->processBlock (buffer, midi);
        outputRms = rms (buffer);
        ASSERT_TRUE (std::isfinite (outputRms)) << "block " << block;
    }
    plugin->releaseResources();

    // A -6 dBFS sine loses about 30 dB at full COMPRESS once the gain has settled (about 1 dB
    // at COMPRESS 0), so 6 dB tells a working signal path from one the parameter never reaches.
    EXPECT_LT (outputRms, inputRms * 0.5) << "input RMS " << inputRms << ", output RMS " << outputRms;
    EXPECT_GT (outputRms, 0.0);
}

INSTANTIATE_TEST_SUITE_P (Plugins, InstalledPackageTest,
                          ::testing::Values (Installed { Format::vst3, 2, "ZOLQjr" }, Installed { Format::lv2, 2, "ZOLQjr" },
                                             Installed { Format::lv2, 1, "ZOLQjr Mono" }),
                          [] (const auto& info) {
                              return std::string (HostedPlugin::nameOf (info.param.format)) + (info.param.numChannels == 1 ? "Mono" : "Stereo");
                          });

// The installed CLAP module loads in the tests' CLAP host and compresses a loud sine.
TEST (InstalledPackage, ClapModuleLoadsAndCompresses)
{
    const auto* root = std::getenv ("ZOLQJR_PACKAGE_ROOT");
    const auto path = juce::File (root != nullptr ? root : "/nonexistent").getChildFile ("usr/lib/clap/ZOLQjr.clap");
    const ClapModule module (path.getFullPathName().toStdString());
    ASSERT_NE (module.factory, nullptr) << module.error;
    ClapHost host (module);
    ASSERT_NE (host.plugin, nullptr);
    ASSERT_TRUE (host.activate (sampleRate, blockSize));

    std::vector<std::vector<float>> audio (2, std::vector<float> ((size_t) (blocks * blockSize)));
    for (auto& channel : audio)
        for (size_t i = 0; i < channel.size(); ++i)
            channel[i] = (float) (0.9 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / sampleRate));
    ASSERT_TRUE (host.processSignal (audio, blockSize, { { 0x436d7072, 48.0 } }));
    double sum = 0.0;
    for (size_t i = audio[0].size() / 2; i < audio[0].size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (audio[0][i]));
        sum += (double) audio[0][i] * audio[0][i];
    }
    EXPECT_LT (std::sqrt (sum / (double) (audio[0].size() / 2)), 0.9 / std::sqrt (2.0) * 0.7);
}
