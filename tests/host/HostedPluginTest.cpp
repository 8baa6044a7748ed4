#include "tests/common/ComponentTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using HostedPlugin::Format;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

class HostedPluginTest : public ::testing::TestWithParam<Format>
{
protected:
    // Returns null after a recorded failure. ASSERT_NE cannot be used in a function that returns a
    // value, so each caller must assert on the result before using it.
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = HostedPlugin::load (GetParam(), sampleRate, blockSize, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
        {
            // Buses are settled before prepareToPlay, because the layout must not change while the
            // plug-in is prepared.
            plugin->enableAllBuses();
            plugin->prepareToPlay (sampleRate, blockSize);
        }
        return plugin;
    }

    // LV2 parameters only move inside a processed block, so every change is followed by one.
    static void runSilentBlock (juce::AudioPluginInstance& plugin)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
    }

    bool isVst3() const { return GetParam() == Format::vst3; }

    // Without an X server JUCE's LV2 host crashes as it embeds the window. An unset DISPLAY
    // counts as none: JUCE would fall back to :0, on a shared machine another test's server.
    static bool hasDisplay()
    {
#if JUCE_LINUX
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr || *display == '\0')
            return false;
#endif
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
};

// The five shared parameters as each host shows them: in VST3 the texts are the plug-in's own,
// in LV2 JUCE's host formats numbers itself and names choices by the ports' scale points.
struct ParameterCase
{
    float defaultValue;
    const char* vst3Texts[2];
    const char* lv2Texts[2];
};

const ParameterCase parameterCases[] = {
    { 0.0f, { "0.0 dB", "48.0 dB" }, { "0", "48" } },
    { 0.25f, { "-12.0 dB", "36.0 dB" }, { "-12", "36" } },
    { 0.5f, { "fast", "auto" }, { "FAST", "AUTO" } },
    { 0.0f, { "GR", "VU" }, { "GR", "OUT" } },
    { 0.0f, { "Off", "On" }, { "Off", "On" } },
};
}

TEST_P (HostedPluginTest, ReportsNameLatencyTailAndPrograms)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getName(), juce::String ("ZOLQjr"));
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    // JUCE's LV2 host lists the bundle's presets as programs (FactoryPresetTest).
    if (isVst3())
        EXPECT_LE (plugin->getNumPrograms(), 1);
}

TEST_P (HostedPluginTest, OffersStereoAndMono)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    if (isVst3())
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (mono));
        EXPECT_EQ (plugin->getMainBusNumInputChannels(), 1);
        EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 1);
    }
    else
    {
        // Hosts lay out a bus by its ports' designations: stereo, not two unrelated channels.
        EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
        EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());

        // The LV2's mono plug-in is one of its own in the bundle.
        juce::String error;
        auto mono = HostedPlugin::load (Format::lv2, sampleRate, blockSize, error, 1);
        ASSERT_NE (mono, nullptr) << error;
        EXPECT_EQ (mono->getName(), juce::String ("ZOLQjr Mono"));
        EXPECT_EQ (mono->getMainBusNumInputChannels(), 1);
        EXPECT_EQ (mono->getMainBusNumOutputChannels(), 1);
    }
}

TEST_P (HostedPluginTest, ShowsTheFiveParametersWithDefaultsAndTexts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto names = HostedPlugin::parameterNames (GetParam());
    for (int i = 0; i < names.size(); ++i)
    {
        const auto& c = parameterCases[i];
        auto* parameter = HostedPlugin::findParameter (*plugin, names[i]);
        ASSERT_NE (parameter, nullptr) << names[i];
        EXPECT_NEAR (parameter->getDefaultValue(), c.defaultValue, 1e-6f) << names[i];
        EXPECT_NEAR (parameter->getValue(), c.defaultValue, 1e-6f) << names[i];

        const auto& texts = isVst3() ? c.vst3Texts : c.lv2Texts;
        EXPECT_EQ (parameter->getText (0.0f, 128), juce::String (texts[0])) << names[i];
        EXPECT_EQ (parameter->getText (1.0f, 128), juce::String (texts[1])) << names[i];
    }
}

TEST_P (HostedPluginTest, StateSavedByOneInstanceRestoresIntoAFreshOne)
{
    const auto names = HostedPlugin::parameterNames (GetParam());
    const std::pair<juce::String, float> settings[] = {
        { names[0], 0.5f }, { names[1], 0.75f }, { names[2], 1.0f }, { names[3], 1.0f }, { names[4], 1.0f }
    };

    auto source = load();
    ASSERT_NE (source, nullptr);
    for (const auto& [name, value] : settings)
        HostedPlugin::findParameter (*source, name)->setValueNotifyingHost (value);
    runSilentBlock (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    runSilentBlock (*fresh);

    for (const auto& [name, value] : settings)
        EXPECT_NEAR (HostedPlugin::findParameter (*fresh, name)->getValue(), value, 1e-6f) << name;
}

TEST_P (HostedPluginTest, ProcessesABlockOfAudio)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double inputSquares = 0.0, outputSquares = 0.0;

    // Several blocks, so that the start-up smoothing has settled.
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            // The sample index runs on across blocks, so the 440 Hz sine has no jump at a block
            // border.
            const auto x = 0.1f * std::sin (2.0f * juce::MathConstants<float>::pi * 440.0f * (float) (block * blockSize + i) / (float) sampleRate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
            // Only the last block is measured. Its input is summed here because processBlock
            // overwrites the buffer; the factor 2 stands for the two identical channels.
            if (block == 39)
                inputSquares += 2.0 * x * x;
        }

        plugin->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }

    // The buffer still holds the output of block 39, the block whose input was summed.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            outputSquares += buffer.getSample (ch, i) * buffer.getSample (ch, i);

    // At COMPRESS 0 the unit runs near unity gain.
    const auto gainDb = 10.0 * std::log10 (outputSquares / inputSquares);
    // Within 3 dB means an output power between about half and twice the input power.
    EXPECT_NEAR (gainDb, 0.0, 3.0);
}

TEST_P (HostedPluginTest, OpensAndClosesItsFixedSizeWindow)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display";
    // The window's settings panel reads the per-user settings file.
    const TempHome home;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 721);
    EXPECT_EQ (editor->getHeight(), 296);

    editor.reset();
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST_P (HostedPluginTest, WindowOpensAtTheSavedSizeAndFollowsTheHostsScale)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X display";
    // A settings file as the window's context menu leaves it after choosing 200 %.
    const TempHome home;
    const auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Quillmoor/ZOLQjr/settings.xml");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<QuillmoorZOLQjrSettings setKnobSensitivity=\"1.0\" setKnobMode=\"0\" "
                                           "setTooltips=\"0\" setGRmeterToVU=\"1\" setKnobValues=\"1\">"
                                           "<window size=\"200\"/></QuillmoorZOLQjrSettings>"));
    // Where the home does not move the folder (Windows), the file must not outlive the test.
    const juce::ScopeGuard removeSettings { [&settings] { settings.deleteFile(); } };
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1442);
    EXPECT_EQ (editor->getHeight(), 592);

    // The host's scale reaches the plug-in, whose window grows with it.
    editor->setScaleFactor (2.0f);
    deliverMessages();
    EXPECT_EQ (editor->getWidth(), 2884);
    EXPECT_EQ (editor->getHeight(), 1184);
}

TEST (HostedVst3, BypassIsTheHostsOneBypassSwitch)
{
    juce::String error;
    auto plugin = HostedPlugin::load (Format::vst3, sampleRate, blockSize, error);
    ASSERT_NE (plugin, nullptr) << error;

    const auto& parameters = plugin->getParameters();
    EXPECT_EQ (parameters.size(), 5) << "no bypass added by the wrapper";
    const auto bypasses = std::count_if (parameters.begin(), parameters.end(),
                                         [] (auto* p) { return p->getName (128) == "Bypass"; });
    EXPECT_EQ (bypasses, 1);
    EXPECT_EQ (plugin->getBypassParameter(), HostedPlugin::findParameter (*plugin, "Bypass"));
}

#if JUCE_PLUGINHOST_LV2
TEST (HostedLv2, ControlInputPortsAreTheParametersInPortOrderWithTheEnabledPortAsBypass)
{
    // JUCE's LV2 host lists every control input, the window's meter setting too (it reads no
    // pprops:notOnGUI), and makes the lv2:enabled port its bypass: "Bypass", on when the port
    // is 0. The output ports are no parameters.
    for (const int numChannels : { 2, 1 })
    {
        juce::String error;
        auto plugin = HostedPlugin::load (Format::lv2, sampleRate, blockSize, error, numChannels);
        ASSERT_NE (plugin, nullptr) << error;

        juce::StringArray names, ids;
        for (auto* parameter : plugin->getParameters())
        {
            names.add (parameter->getName (128));
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                ids.add (hosted->getParameterID());
        }
        EXPECT_EQ (names.joinIntoString (","), "Compress,Makeup,Timing,Meter,Bypass,Slow GR Meter");
        EXPECT_EQ (ids.joinIntoString (","), "sym:compress,sym:makeup,sym:timing,sym:meter,sym:enabled,sym:gr_meter_slow");
        EXPECT_EQ (plugin->getBypassParameter(), HostedPlugin::findParameter (*plugin, "Bypass"));

        auto* slowMeter = HostedPlugin::findParameter (*plugin, "Slow GR Meter");
        ASSERT_NE (slowMeter, nullptr);
        EXPECT_EQ (slowMeter->getDefaultValue(), 1.0f);
        EXPECT_TRUE (slowMeter->isBoolean());
        EXPECT_EQ (HostedPlugin::findParameter (*plugin, "Timing")->getAllValueStrings().joinIntoString (","), "FAST,SLOW,AUTO");
    }
}

// The same settings through JUCE's two hosts: the LV2 and the VST3 give the same samples.
TEST (HostedLv2, SoundsAsTheHostedVst3SampleForSample)
{
    const float settings[] = { 0.3f, 0.6f, 0.0f, 1.0f, 0.0f }; // COMPRESS 14.4, MAKE-UP 16.8, FAST, VU, on
    for (const int numChannels : { 2, 1 })
    {
        SCOPED_TRACE (numChannels);
        std::unique_ptr<juce::AudioPluginInstance> plugins[2];
        for (const auto format : { Format::vst3, Format::lv2 })
        {
            auto& plugin = plugins[format == Format::vst3 ? 0 : 1];
            juce::String error;
            plugin = HostedPlugin::load (format, sampleRate, blockSize, error, numChannels);
            ASSERT_NE (plugin, nullptr) << error;
            if (format == Format::vst3)
            {
                const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (set);
                layout.outputBuses.add (set);
                ASSERT_TRUE (plugin->setBusesLayout (layout));
            }
            ASSERT_EQ (plugin->getMainBusNumInputChannels(), numChannels);
            plugin->prepareToPlay (sampleRate, blockSize);
            const auto names = HostedPlugin::parameterNames (format);
            for (int i = 0; i < names.size(); ++i)
                HostedPlugin::findParameter (*plugin, names[i])->setValueNotifyingHost (settings[i]);
        }

        juce::MidiBuffer midi;
        for (int block = 0; block < 40; ++block)
        {
            juce::AudioBuffer<float> buffers[2] = { { numChannels, blockSize }, { numChannels, blockSize } };
            for (auto& buffer : buffers)
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, (0.2f + 0.3f * ch) * std::sin (0.03f * (float) (block * blockSize + i) * (1.0f + ch)));
            for (int p = 0; p < 2; ++p)
                plugins[p]->processBlock (buffers[p], midi);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffers[1].getSample (ch, i), buffers[0].getSample (ch, i))
                        << "block " << block << ", channel " << ch << ", sample " << i;
        }
    }
}
#endif

TEST_P (HostedPluginTest, HostBypassSwitchCrossfadesToTheDrySignal)
{
    // The host's own switch: "Bypass" in VST3, the lv2:enabled port in LV2.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    HostedPlugin::findParameter (*plugin, "Compress")->setValueNotifyingHost (1.0f);
    EXPECT_EQ (hostBypass, HostedPlugin::findParameter (*plugin, "Bypass"));
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> largestDifference;

    // Blocks 0-19 settle compressed, the switch goes on before block 20; per block, the largest
    // distance of the output from the input.
    for (int block = 0; block < 30; ++block)
    {
        if (block == 20)
            hostBypass->setValueNotifyingHost (1.0f);

        const auto input = [block] (int i) { return 0.5f * std::sin (0.05f * (float) (block * blockSize + i)); };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, input (i));

        plugin->processBlock (buffer, midi);

        float difference = 0.0f;
        for (int i = 0; i < blockSize; ++i)
            difference = std::max (difference, std::abs (buffer.getSample (0, i) - input (i)));
        largestDifference.push_back (difference);
    }

    // A hard switch would be dry at once; the crossfade takes about a hundred samples. Within
    // 1e-5 of dry: float samples.
    EXPECT_GT (largestDifference[19], 0.1f) << "compressed before the switch";
    EXPECT_GT (largestDifference[20], 1e-3f) << "the first block still fades";
    EXPECT_LT (largestDifference[29], 1e-5f) << "dry after the fade";
}

#if JUCE_PLUGINHOST_LV2
TEST (HostedLv2Bundle, ManifestNamesTheRealUris)
{
    const auto manifest = juce::File (ZOLQJR_LV2_BUNDLE).getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("<" ZOLQJR_LV2_URI ">")) << manifest;
    EXPECT_TRUE (manifest.contains ("<" ZOLQJR_LV2_MONO_URI ">")) << manifest;
    EXPECT_FALSE (manifest.contains ("<ZOLQjr>"));
}
#endif

// Windows builds host the VST3 only (no LV2 is built there).
const Format hostedFormats[] = {
    Format::vst3,
#if JUCE_PLUGINHOST_LV2
    Format::lv2,
#endif
};

INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::ValuesIn (hostedFormats),
                          [] (const auto& info) { return std::string (HostedPlugin::nameOf (info.param)); });
