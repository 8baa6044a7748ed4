// A state copied between the VST3 (through JUCE's VST3 host, as a DAW keeps it) and the built
// CLAP (through the tests' CLAP host) loads in the other format with every value.
#include "tests/clap/ClapHost.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// The CLAP's ids and plain values of the settings below, in the VST3's parameter order.
constexpr clap_id clapIds[] = { 0x436d7072, 0x4d6b7570, 0x54696d67, 0x56754d64, 0x42797073 };
constexpr float normalised[] = { 0.5f, 0.75f, 1.0f, 1.0f, 1.0f };
constexpr double plain[] = { 24.0, 24.0, 2.0, 1.0, 1.0 };

std::unique_ptr<juce::AudioPluginInstance> loadVst3()
{
    juce::String error;
    auto plugin = HostedPlugin::load (HostedPlugin::Format::vst3, sampleRate, blockSize, error);
    EXPECT_NE (plugin, nullptr) << error;
    if (plugin != nullptr)
        plugin->prepareToPlay (sampleRate, blockSize);
    return plugin;
}

const ClapModule& clapModule()
{
    static const ClapModule built (ZOLQJR_CLAP_MODULE);
    return built;
}

// JUCE's VST3 host keeps the component's state (the plug-in's own block and the wrapper's data
// after it) as base64 text in an XML block of its own.
std::vector<uint8_t> componentState (juce::AudioPluginInstance& vst3)
{
    juce::MemoryBlock hostState;
    vst3.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    juce::MemoryBlock component;
    if (xml == nullptr || ! component.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {})))
        return {};
    const auto* bytes = static_cast<const uint8_t*> (component.getData());
    return { bytes, bytes + component.getSize() };
}

void setComponentState (juce::AudioPluginInstance& vst3, const std::vector<uint8_t>& state)
{
    juce::XmlElement xml ("VST3PluginState");
    xml.createNewChildElement ("IComponent")->addTextElement (juce::MemoryBlock (state.data(), state.size()).toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    vst3.setStateInformation (hostState.getData(), (int) hostState.getSize());
}
}

TEST (ClapVst3State, AVst3StateLoadsIntoTheClap)
{
    ASSERT_NE (clapModule().factory, nullptr) << clapModule().error;
    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);
    const auto names = HostedPlugin::parameterNames (HostedPlugin::Format::vst3);
    for (int index = 0; index < names.size(); ++index)
        HostedPlugin::findParameter (*vst3, names[index])->setValueNotifyingHost (normalised[index]);
    const auto state = componentState (*vst3);
    ASSERT_FALSE (state.empty());

    ClapHost clap (clapModule());
    ASSERT_TRUE (clap.loadState (state));
    for (size_t index = 0; index < std::size (clapIds); ++index)
        EXPECT_NEAR (clap.value (clapIds[index]), plain[index], 1e-5) << names[(int) index];
}

TEST (ClapVst3State, AClapStateLoadsIntoTheVst3)
{
    ASSERT_NE (clapModule().factory, nullptr) << clapModule().error;
    ClapHost clap (clapModule());
    std::vector<ClapHost::ParamEvent> settings;
    for (size_t index = 0; index < std::size (clapIds); ++index)
        settings.push_back ({ clapIds[index], plain[index] });
    clap.flush (settings);
    const auto state = clap.saveState();
    ASSERT_FALSE (state.empty());

    auto vst3 = loadVst3();
    ASSERT_NE (vst3, nullptr);
    setComponentState (*vst3, state);
    const auto names = HostedPlugin::parameterNames (HostedPlugin::Format::vst3);
    for (int index = 0; index < names.size(); ++index)
        EXPECT_NEAR (HostedPlugin::findParameter (*vst3, names[index])->getValue(), normalised[index], 1e-6f) << names[index];
}
