/*
 * Tests the built plug-in from outside, as a host sees it, mostly once per format. The fixture's
 * load returns an instance that is already prepared, and the tests then drive it through JUCE's
 * hosting interface: parameters, buses, state, audio and window. Parameter values are normalised
 * to 0..1 throughout. A parameter change has to be followed by a processed block before its effect
 * is checked, because LV2 passes values on only there.
 */
#include "tests/common/ComponentTestSupport.h"
#include "tests/common/TempHome.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
};

struct ParameterCase
{
    // The default is normalised, and the texts belong to the two ends of the range. Makeup, for
    // example, runs from -12 to 36 dB, so its default 0.25 means -12 + 0.25 * 48 = 0 dB.
    const char* name;
    float defaultValue;
    const char* textAtZero;
    const char* textAtOne;
};

const ParameterCase parameterCases[] = {
    { "Compress", 0.0f, "0.0 dB", "48.0 dB" },
    { "Makeup", 0.25f, "-12.0 dB", "36.0 dB" },
    { "Timing", 0.5f, "fast", "auto" },
    { "VuMode", 0.0f, "GR", "VU" },
    { "Bypass", 0.0f, "Off", "On" },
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
    // Either no program or a single one is accepted.
    EXPECT_LE (plugin->getNumPrograms(), 1);
}

TEST_P (HostedPluginTest, OffersStereoAndForVst3AlsoMono)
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
        // The instance came prepared from load and must be released before its layout changes. It
        // is not prepared again, as only the channel counts are read afterwards.
        plugin->releaseResources();
        ASSERT_TRUE (plugin->setBusesLayout (mono));
        EXPECT_EQ (plugin->getMainBusNumInputChannels(), 1);
        EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 1);
    }
}

TEST_P (HostedPluginTest, ShowsTheFiveParametersWithDefaultsAndTexts)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : parameterCases)
    {
        auto* parameter = HostedPlugin::findParameter (*plugin, c.name);
        ASSERT_NE (parameter, nullptr) << c.name;
        EXPECT_NEAR (parameter->getDefaultValue(), c.defaultValue, 1e-6f) << c.name;
        // A fresh instance must also start at its defaults, not merely report them.
        EXPECT_NEAR (parameter->getValue(), c.defaultValue, 1e-6f) << c.name;

        // Value texts come from the plug-in only in VST3; LV2 hosts format values themselves.
        if (isVst3())
        {
            EXPECT_EQ (parameter->getText (0.0f, 128), juce::String (c.textAtZero)) << c.name;
            EXPECT_EQ (parameter->getText (1.0f, 128), juce::String (c.textAtOne)) << c.name;
        }
    }
}

TEST_P (HostedPluginTest, StateSavedByOneInstanceRestoresIntoAFreshOne)
{
    // Each value differs from the parameter's default, for example Makeup 0.75 against 0.25, so a
    // restore that did nothing would fail.
    const std::pair<const char*, float> settings[] = {
        { "Compress", 0.5f }, { "Makeup", 0.75f }, { "Timing", 1.0f }, { "VuMode", 1.0f }, { "Bypass", 1.0f }
    };

    auto source = load();
    ASSERT_NE (source, nullptr);
    for (const auto& [name, value] : settings)
        HostedPlugin::findParameter (*source, name)->setValueNotifyingHost (value);
    // Has to run before the state is taken, or an LV2 instance would still save the old values.
    runSilentBlock (*source);

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    // Lets the restored values settle before they are read back.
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
    // The window's settings panel reads the per-user settings file.
    const TempHome home;
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    // The caller owns the editor. It is declared after plugin, so it is destroyed first even when
    // an assertion ends the test early.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 721);
    EXPECT_EQ (editor->getHeight(), 296);

    editor.reset();
    // Deleting an editor makes its processor forget it, so a leftover pointer here would mean the
    // window was not closed properly.
    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST_P (HostedPluginTest, WindowOpensAtTheSavedSizeAndFollowsTheHostsScale)
{
    // A settings file as the window's context menu leaves it after choosing 200 %.
    const TempHome home;
    // Looked up only after home exists, so that the path lies in the temporary home.
    const auto settings = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                              .getChildFile ("Quillmoor/ZOLQjr/settings.xml");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory());
    ASSERT_TRUE (settings.replaceWithText ("<QuillmoorZOLQjrSettings setKnobSensitivity=\"1.0\" setKnobMode=\"0\" "
                                           "setTooltips=\"0\" setGRmeterToVU=\"1\" setKnobValues=\"1\">"
                                           "<window size=\"200\"/></QuillmoorZOLQjrSettings>"));
    // Loaded only once the file is in place, since the window takes its opening size from it.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // 200 % of the 721 by 296 window is 1442 by 592.
    EXPECT_EQ (editor->getWidth(), 1442);
    EXPECT_EQ (editor->getHeight(), 592);

    // The host's scale reaches the plug-in, whose window grows with it.
    editor->setScaleFactor (2.0f);
    // The new size arrives through messages, so they must be delivered before it is read. Both
    // factors multiply: 721 * 2 * 2 = 2884 and 296 * 2 * 2 = 1184.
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
    // Compares pointers: the host's bypass must be the very same parameter object, not another
    // with equal values.
    EXPECT_EQ (plugin->getBypassParameter(), HostedPlugin::findParameter (*plugin, "Bypass"));
}

TEST_P (HostedPluginTest, HostBypassSwitchCrossfadesToTheDrySignal)
{
    // The host's own switch: "Bypass" in VST3, the lv2:enabled port in LV2.
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);

    // Full compression drives the output well away from the input, so that wet and dry can be told
    // apart.
    HostedPlugin::findParameter (*plugin, "Compress")->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> largestDifference;

    // Blocks 0-19 settle compressed, the switch goes on before block 20; per block, the largest
    // distance of the output from the input.
    for (int block = 0; block < 30; ++block)
    {
        if (block == 20)
            hostBypass->setValueNotifyingHost (1.0f);

        // A function of the sample index, because processBlock overwrites the buffer and the input
        // is needed again for the comparison. Comparing sample by sample relies on the plug-in
        // having no latency.
        const auto input = [block] (int i) { return 0.5f * std::sin (0.05f * (float) (block * blockSize + i)); };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, input (i));

        plugin->processBlock (buffer, midi);

        float difference = 0.0f;
        for (int i = 0; i < blockSize; ++i)
            difference = std::max (difference, std::abs (buffer.getSample (0, i) - input (i)));
        // One entry per block, so the index in the checks below is the block number.
        largestDifference.push_back (difference);
    }

    // A hard switch would be dry at once; the crossfade takes about a hundred samples. Within
    // 1e-5 of dry: float samples.
    EXPECT_GT (largestDifference[19], 0.1f) << "compressed before the switch";
    // The fade is shorter than the 512 samples of block 20, so this block holds both faded and dry
    // samples; its maximum comes from the fade.
    EXPECT_GT (largestDifference[20], 1e-3f) << "the first block still fades";
    EXPECT_LT (largestDifference[29], 1e-5f) << "dry after the fade";
}

TEST (HostedLv2Bundle, ManifestNamesTheRealUri)
{
    const auto manifest = juce::File (ZOLQJR_LV2_BUNDLE).getChildFile ("manifest.ttl").loadFileAsString();
    // The literals join into one string, so the URI macro must be a string literal. A missing
    // manifest reads as empty text and fails here.
    EXPECT_TRUE (manifest.contains ("<" ZOLQJR_LV2_URI ">")) << manifest;
    EXPECT_FALSE (manifest.contains ("<ZOLQjr>"));
}

// Runs every TEST_P once per format. The generated suffix, VST3 or LV2, must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P (Formats, HostedPluginTest, ::testing::Values (Format::vst3, Format::lv2),
                          [] (const auto& info) { return std::string (HostedPlugin::nameOf (info.param)); });
