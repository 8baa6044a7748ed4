#include "processor/FactoryPresets.h"
#include "processor/StateBlock.h"
#include "tests/host/HostedPlugin.h"
#include "vst3/Vst3PresetFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using HostedPlugin::Format;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// What a preset loads, as the host's normalised parameter values: COMPRESS, MAKE-UP, TIME CONSTANTS.
std::vector<float> presetValues (const FactoryPresets::Preset& preset)
{
    return { ParameterTable::compress.normalised (preset.compress), ParameterTable::makeup.normalised (preset.makeup),
             (float) preset.timing / (float) (ParameterTable::numTimingChoices - 1) };
}

// The name in a .vstpreset file's "Info" chunk, found through its chunk list; empty if there is
// no such chunk or it is no meta information XML.
juce::String metaInfoName (const juce::MemoryBlock& file)
{
    const auto* bytes = static_cast<const char*> (file.getData());
    const auto size = (juce::int64) file.getSize();
    const auto listOffset = size >= 48 ? juce::ByteOrder::littleEndianInt64 (bytes + 40) : 0;
    if (listOffset <= 0 || listOffset + 8 > size || std::memcmp (bytes + listOffset, "List", 4) != 0)
        return {};

    const auto count = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + listOffset + 4);
    for (juce::int64 entry = listOffset + 8; entry + 20 <= size && entry < listOffset + 8 + 20 * count; entry += 20)
    {
        const auto offset = juce::ByteOrder::littleEndianInt64 (bytes + entry + 4);
        const auto length = juce::ByteOrder::littleEndianInt64 (bytes + entry + 12);
        if (std::memcmp (bytes + entry, "Info", 4) != 0 || offset < 0 || length < 0 || offset + length > size)
            continue;
        const auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + offset, (int) length));
        if (xml == nullptr || ! xml->hasTagName ("MetaInfo"))
            return {};
        for (auto* attribute : xml->getChildWithTagNameIterator ("Attr"))
            if (attribute->getStringAttribute ("id") == "Name")
                return attribute->getStringAttribute ("value");
    }
    return {};
}

class FactoryPresetTest : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::StringArray names;

    void load (Format format, int numChannels = 2)
    {
        juce::String error;
        plugin = HostedPlugin::load (format, sampleRate, blockSize, error, numChannels);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->enableAllBuses();
        plugin->prepareToPlay (sampleRate, blockSize);
        names = HostedPlugin::parameterNames (format);
    }

    juce::AudioProcessorParameter& parameter (int index) { return *HostedPlugin::findParameter (*plugin, names[index]); }

    // LV2 parameters only move inside a processed block.
    void runSilentBlock()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (buffer, midi);
    }

    // Every parameter away from what the preset sets, POWER off and the meter on the output.
    void moveAwayFrom (const FactoryPresets::Preset& preset)
    {
        const auto values = presetValues (preset);
        for (int i = 0; i < 3; ++i)
            parameter (i).setValueNotifyingHost (values[(size_t) i] < 0.5f ? 1.0f : 0.0f);
        parameter (3).setValueNotifyingHost (1.0f);
        parameter (4).setValueNotifyingHost (1.0f);
        runSilentBlock();
    }

    // Hands a .vstpreset file to the hosted VST3, as a host loads one from its preset list.
    bool loadVst3Preset (const juce::MemoryBlock& file)
    {
        struct Loader : juce::ExtensionsVisitor
        {
            const juce::MemoryBlock& file;
            bool loaded = false;
            explicit Loader (const juce::MemoryBlock& f) : file (f) {}
            void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (file); }
        } loader (file);
        plugin->getExtensions (loader);
        return loader.loaded;
    }

    void expectLoaded (const FactoryPresets::Preset& preset)
    {
        runSilentBlock();
        const auto values = presetValues (preset);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR (parameter (i).getValue(), values[(size_t) i], 1e-6f) << preset.name << ": " << names[i];
        EXPECT_EQ (parameter (3).getValue(), 1.0f) << preset.name << ": the meter's mode changed";
        EXPECT_EQ (parameter (4).getValue(), 1.0f) << preset.name << ": POWER changed";
    }
};
}

// Loaded as a host loads a .vstpreset: the VST3 SDK's preset reader, which checks the file's
// class ID against the built component's and hands the component its state chunk.
TEST_F (FactoryPresetTest, Vst3PresetFilesLoadTheFrontPanelValuesAndLeavePowerAndTheMeter)
{
    load (Format::vst3);
    ASSERT_NE (plugin, nullptr);

    const juce::File folder (ZOLQJR_VST3_PRESETS_DIR);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.vstpreset"), FactoryPresets::numPresets);
    for (const auto& preset : FactoryPresets::presets)
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (folder.getChildFile (juce::String (preset.name) + ".vstpreset").loadFileAsData (file)) << preset.name;
        moveAwayFrom (preset);
        EXPECT_TRUE (loadVst3Preset (file)) << preset.name;
        expectLoaded (preset);
    }
}

// Hosts that read a preset's name from the file show the preset's own, however it is spelt.
TEST (Vst3PresetFile, MetaInformationNamesThePreset)
{
    const juce::File folder (ZOLQJR_VST3_PRESETS_DIR);
    for (const auto& preset : FactoryPresets::presets)
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (folder.getChildFile (juce::String (preset.name) + ".vstpreset").loadFileAsData (file)) << preset.name;
        EXPECT_EQ (metaInfoName (file), juce::String (preset.name));
    }

    const std::string awkward = "Bass & \"Drums\" <1>";
    const auto bytes = Vst3PresetFile::write (Vst3PresetFile::componentClassId ("Abcd", "Efgh"), StateBlock::write ({}), awkward);
    EXPECT_EQ (metaInfoName (juce::MemoryBlock (bytes.data(), bytes.size())), juce::String (awkward));
}

#if JUCE_PLUGINHOST_LV2
// JUCE's LV2 host offers the bundle's presets as the plug-in's programs, read and restored
// through lilv; the stereo and the mono plug-in each have them.
TEST_F (FactoryPresetTest, Lv2PresetsAreTheProgramsAndLoadTheFrontPanelValuesAndLeavePowerAndTheMeter)
{
    for (const int numChannels : { 2, 1 })
    {
        SCOPED_TRACE (numChannels == 2 ? "stereo" : "mono");
        load (Format::lv2, numChannels);
        ASSERT_NE (plugin, nullptr);

        std::map<juce::String, int> programs;
        for (int program = 0; program < plugin->getNumPrograms(); ++program)
            programs[plugin->getProgramName (program)] = program;
        EXPECT_EQ ((int) programs.size(), FactoryPresets::numPresets);

        for (const auto& preset : FactoryPresets::presets)
        {
            const auto program = programs.find (preset.name);
            ASSERT_NE (program, programs.end()) << preset.name;
            moveAwayFrom (preset);
            plugin->setCurrentProgram (program->second);
            expectLoaded (preset);
        }
    }
}
#endif
