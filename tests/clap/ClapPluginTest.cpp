// The built ZOLQjr.clap in the tests' own CLAP host: its descriptor and factory, parameters,
// processing (held against zolqjr-render), state, and what it does with bad input.
#include "tests/clap/ClapHost.h"
#include "tests/common/TempHome.h"
#include "tests/e2e/ReferenceRender.h"

#include "processor/StateBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The parameters' ids as hosts keep them: they never change.
constexpr clap_id compressId = 0x436d7072, makeupId = 0x4d6b7570, timingId = 0x54696d67, vuModeId = 0x56754d64,
                  bypassId = 0x42797073;

// The module is opened on the first call and kept until the process exits, so every instance in
// this file comes from a single load. ClapHost takes a reference to it, and the static outlives
// every host a test creates.
const ClapModule& module()
{
    static const ClapModule built (ZOLQJR_CLAP_MODULE);
    return built;
}

class ClapPluginTest : public testing::Test
{
protected:
    // A member, so it is built before SetUp runs and is in place before the module is first
    // loaded. The render test also hands its path to the tool.
    TempHome home;

    // A fatal failure here keeps gtest from running the test body, which is why the tests
    // dereference the factory without checking it again.
    void SetUp() override { ASSERT_NE (module().factory, nullptr) << module().error; }
};

// Converts a JUCE buffer to the vectors ClapHost processes in place, with leadIn zero samples in
// front of every channel. A lead-in of 44100 before 22050 samples gives 66150 per channel, the
// signal starting at index 44100; a lead-in of 0 is a plain copy.
std::vector<std::vector<float>> toneWithLeadIn (const juce::AudioBuffer<float>& signal, int leadIn)
{
    std::vector<std::vector<float>> channels ((size_t) signal.getNumChannels(),
                                              std::vector<float> ((size_t) (leadIn + signal.getNumSamples()), 0.0f));
    for (int channel = 0; channel < signal.getNumChannels(); ++channel)
        std::copy (signal.getReadPointer (channel), signal.getReadPointer (channel) + signal.getNumSamples(),
                   channels[(size_t) channel].begin() + leadIn);
    return channels;
}

// A 440 Hz sine whose level depends on the channel: 0.5 on the first, 0.3 on the second. The
// difference makes swapped or duplicated channels show up in a comparison.
juce::AudioBuffer<float> tone (int numChannels, double sampleRate, double seconds)
{
    juce::AudioBuffer<float> signal (numChannels, (int) (seconds * sampleRate));
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (channel, i, (float) ((0.5 - 0.2 * channel) * std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / sampleRate)));
    return signal;
}
}

TEST_F (ClapPluginTest, FactoryOffersOnePluginWithItsDescriptor)
{
    const auto& factory = *module().factory;
    ASSERT_EQ (factory.get_plugin_count (&factory), 1u);
    const auto* descriptor = factory.get_plugin_descriptor (&factory, 0);
    ASSERT_NE (descriptor, nullptr);
    EXPECT_TRUE (clap_version_is_compatible (descriptor->clap_version));
    EXPECT_STREQ (descriptor->id, "com.quillmoor.zolqjr");
    EXPECT_STREQ (descriptor->name, "ZOLQjr");
    EXPECT_STREQ (descriptor->vendor, "Quillmoor");
    EXPECT_STREQ (descriptor->version, ZOLQJR_VERSION);
    std::vector<std::string> features;
    // The feature list carries no count; a null pointer ends it. The comparison after the loop
    // also fixes the order of the entries.
    for (auto** feature = descriptor->features; *feature != nullptr; ++feature)
        features.emplace_back (*feature);
    EXPECT_EQ (features, (std::vector<std::string> { "audio-effect", "compressor", "mono", "stereo" }));
    // With one plug-in, index 1 is the first out of range, and the answer must be null rather than
    // a read past the end.
    EXPECT_EQ (factory.get_plugin_descriptor (&factory, 1), nullptr);
    EXPECT_EQ (module().entry->get_factory ("clap.no-such-factory"), nullptr);

    // An id the factory does not offer must give no instance, which ClapHost shows as a null
    // plugin.
    ClapHost::Options other;
    other.pluginId = "com.quillmoor.other";
    EXPECT_EQ (ClapHost (module(), other).plugin, nullptr);
}

TEST_F (ClapPluginTest, PortsAreOneStereoPairInPlaceWithoutLatency)
{
    ClapHost host (module());
    ASSERT_NE (host.plugin, nullptr);
    const auto* ports = host.extension<clap_plugin_audio_ports_t> (CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE (ports, nullptr);
    // The same demands hold for both directions, so one loop asks for the input port and then the
    // output port.
    for (const auto isInput : { true, false })
    {
        ASSERT_EQ (ports->count (host.plugin, isInput), 1u);
        clap_audio_port_info_t info {};
        ASSERT_TRUE (ports->get (host.plugin, 0, isInput, &info));
        EXPECT_EQ (info.channel_count, 2u);
        EXPECT_STREQ (info.port_type, CLAP_PORT_STEREO);
        EXPECT_NE (info.flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
        // in_place_pair names the port of the opposite direction. Holding it equal to the port's
        // own id on both sides means input and output share one id and may share buffers.
        EXPECT_EQ (info.in_place_pair, info.id);
        EXPECT_FALSE (ports->get (host.plugin, 1, isInput, &info));
    }
    const auto* latency = host.extension<clap_plugin_latency_t> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    // CLAP lets a host ask for the latency only while the plug-in is being activated or is active,
    // so the activation has to come first.
    ASSERT_TRUE (host.activate (48000.0, 512));
    EXPECT_EQ (latency->get (host.plugin), 0u);
}

TEST_F (ClapPluginTest, ParametersAreTheVst3sWithStableIds)
{
    struct Expected
    {
        clap_id id;
        const char* name;
        double minimum, maximum, defaultValue;
        bool stepped, bypass;
    };
    // The order counts as well as the contents: a row's position is the index passed to get_info
    // below.
    const Expected expected[] = {
        { compressId, "Compress", 0.0, 48.0, 0.0, false, false },
        { makeupId, "Makeup", -12.0, 36.0, 0.0, false, false },
        { timingId, "Timing", 0.0, 2.0, 1.0, true, false },
        { vuModeId, "VuMode", 0.0, 1.0, 0.0, true, false },
        { bypassId, "Bypass", 0.0, 1.0, 0.0, true, true },
    };

    ClapHost host (module());
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    ASSERT_NE (params, nullptr);
    // Fatal on a mismatch, so the loop never asks for an index the plug-in does not have.
    ASSERT_EQ (params->count (host.plugin), std::size (expected));
    for (uint32_t index = 0; index < std::size (expected); ++index)
    {
        const auto& e = expected[index];
        clap_param_info_t info {};
        ASSERT_TRUE (params->get_info (host.plugin, index, &info));
        EXPECT_EQ (info.id, e.id) << e.name;
        EXPECT_STREQ (info.name, e.name);
        EXPECT_EQ (info.min_value, e.minimum) << e.name;
        EXPECT_EQ (info.max_value, e.maximum) << e.name;
        EXPECT_EQ (info.default_value, e.defaultValue) << e.name;
        // The flags are compared as booleans, so a flag set where the table says false fails just
        // like a missing one.
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, e.stepped) << e.name;
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_BYPASS) != 0, e.bypass) << e.name;
        EXPECT_NE (info.flags & CLAP_PARAM_IS_AUTOMATABLE, 0u) << e.name;
        // Nothing has been set on this instance yet, so its current value has to be the default it
        // declares.
        EXPECT_EQ (host.value (e.id), e.defaultValue) << e.name;
    }
    clap_param_info_t info {};
    EXPECT_FALSE (params->get_info (host.plugin, (uint32_t) std::size (expected), &info));
    double value = 0.0;
    EXPECT_FALSE (params->get_value (host.plugin, 12345, &value));
}

// The VST3's value texts (JUCE's getText of each parameter) both ways; text that names no value is
// refused rather than read as the range's start.
TEST_F (ClapPluginTest, ValueTextsAreTheVst3sBothWays)
{
    struct Case
    {
        clap_id id;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { compressId, 24.0, "24.0 dB" },
        { compressId, 0.0, "0.0 dB" },
        { makeupId, -7.5, "-7.5 dB" },
        { makeupId, 36.0, "36.0 dB" },
        { timingId, 0.0, "fast" },
        { timingId, 1.0, "slow" },
        { timingId, 2.0, "auto" },
        { vuModeId, 0.0, "GR" },
        { vuModeId, 1.0, "VU" },
        { bypassId, 0.0, "Off" },
        { bypassId, 1.0, "On" },
    };
    ClapHost host (module());
    const auto* params = host.extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
    for (const auto& c : cases)
    {
        char text[CLAP_NAME_SIZE] {};
        ASSERT_TRUE (params->value_to_text (host.plugin, c.id, c.value, text, sizeof (text)));
        EXPECT_STREQ (text, c.text);
        // Lies outside every parameter's range, so a call that reports success without writing a
        // value is caught.
        double value = -100.0;
        ASSERT_TRUE (params->text_to_value (host.plugin, c.id, c.text, &value)) << c.text;
        EXPECT_NEAR (value, c.value, 1e-6) << c.text;
    }

    // Out-of-range values show as the range's end; a short buffer gets what fits.
    char text[CLAP_NAME_SIZE] {};
    ASSERT_TRUE (params->value_to_text (host.plugin, compressId, 99.0, text, sizeof (text)));
    EXPECT_STREQ (text, "48.0 dB");
    // Room for three characters and the terminator: "24.0 dB" has to be cut to "24.", which gives
    // the length of 3.
    char shortText[4] {};
    ASSERT_TRUE (params->value_to_text (host.plugin, compressId, 24.0, shortText, sizeof (shortText)));
    EXPECT_EQ (std::strlen (shortText), 3u);

    double value = -100.0;
    // The unit may be left out when reading: "6" means 6 dB.
    ASSERT_TRUE (params->text_to_value (host.plugin, makeupId, "6", &value));
    EXPECT_NEAR (value, 6.0, 1e-6);
    // Text is limited to the range as well: 100 dB becomes the maximum of 48, with success
    // reported, unlike text that names no value.
    ASSERT_TRUE (params->text_to_value (host.plugin, compressId, "100 dB", &value));
    EXPECT_EQ (value, 48.0);
    for (const auto& [id, bad] : std::vector<std::pair<clap_id, const char*>> {
             { compressId, "loud" }, { makeupId, "" }, { timingId, "medium" }, { vuModeId, "OUT" }, { bypassId, "" } })
        EXPECT_FALSE (params->text_to_value (host.plugin, id, bad, &value)) << bad;
    EXPECT_FALSE (params->text_to_value (host.plugin, 12345, "1", &value));
    // NaN compares false with both ends of the range, so plain limiting by comparison need not
    // catch it; it has to be refused.
    EXPECT_FALSE (params->value_to_text (host.plugin, compressId, std::nan (""), text, sizeof (text)));
}

namespace
{
struct RenderCase
{
    double sampleRate;
    int numChannels;
    PluginSettings settings;
};

// gtest finds this by argument-dependent lookup and uses it in failure messages, where it would
// otherwise print the raw bytes of the struct.
void PrintTo (const RenderCase& c, std::ostream* stream)
{
    *stream << c.sampleRate << " Hz, " << c.numChannels << " channels";
}

// Adds the parameter to the plain fixture, so these tests keep its home folder and its check that
// the module loaded.
class ClapRenderTest : public ClapPluginTest, public testing::WithParamInterface<RenderCase>
{
};

// Settings become plain values as hosts send them: choices as their index, bypass as 0 or 1. All
// five are sent, so no case depends on a default.
std::vector<ClapHost::ParamEvent> eventsFor (const PluginSettings& settings)
{
    return { { compressId, settings.compress }, { makeupId, settings.makeup }, { timingId, (double) settings.timing }, { vuModeId, (double) settings.vuMode }, { bypassId, settings.bypass ? 1.0 : 0.0 } };
}
}

// Every parameter set through events in the first block; after zolqjr-render's lead-in of a
// second of silence the output is the tool's, sample for sample within rounding: both run the
// same Processor in blocks of 512.
TEST_P (ClapRenderTest, SoundsAsZolqjrRenderWithTheSameSettings)
{
    const auto& [sampleRate, numChannels, settings] = GetParam();
    ClapHost host (module());
    ASSERT_TRUE (host.activate (sampleRate, 512));

    const auto signal = tone (numChannels, sampleRate, 0.5);
    const auto leadIn = (int) sampleRate;
    auto channels = toneWithLeadIn (signal, leadIn);
    // The events fall in the first block, at the start of the silent lead-in, so the settings are
    // in force a full second before the tone begins.
    ASSERT_TRUE (host.processSignal (channels, 512, eventsFor (settings)));
    EXPECT_TRUE (host.outputs.empty()) << "the host's own values came back";

    // The tool gets the bare tone without the lead-in, since it puts its own second of silence in
    // front.
    const auto expected = renderedByTool (signal, sampleRate, settings, home.path());
    ASSERT_EQ (expected.getNumChannels(), numChannels);
    // Only the part after the lead-in is compared. At 44100 Hz that is 22050 samples from index
    // 44100, the same length as the tool's output.
    juce::AudioBuffer<float> processed (numChannels, signal.getNumSamples());
    for (int channel = 0; channel < numChannels; ++channel)
        processed.copyFrom (channel, 0, channels[(size_t) channel].data() + leadIn, signal.getNumSamples());
    EXPECT_LT (largestDifference (processed, expected), 1e-6f);
    // The settings reached the sound: bypassed it is the dry signal, else compressed.
    if (settings.bypass)
        EXPECT_LT (largestDifference (processed, signal), 1e-6f);
    else
        EXPECT_GT (largestDifference (processed, signal), 0.01f);
}

// The settings are compress, makeup, timing, vuMode and bypass, in that order. Each rate runs once
// in stereo and once in mono, each timing choice occurs twice, and bypass is on in one stereo and
// one mono case.
INSTANTIATE_TEST_SUITE_P (Clap, ClapRenderTest,
                          testing::Values (RenderCase { 44100.0, 2, { 30.0f, 6.0f, 2, 1, false } },
                                           RenderCase { 48000.0, 2, { 18.5f, -3.0f, 0, 0, false } },
                                           RenderCase { 96000.0, 2, { 40.0f, 12.0f, 1, 1, true } },
                                           RenderCase { 44100.0, 1, { 24.0f, 0.0f, 1, 0, false } },
                                           RenderCase { 48000.0, 1, { 36.0f, 3.5f, 2, 1, true } },
                                           RenderCase { 96000.0, 1, { 12.0f, -12.0f, 0, 0, false } }),
                          [] (const auto& test) {
                              // Gives names such as "44100Stereo". gtest needs them unique and
                              // without spaces or punctuation, so another row with the same rate
                              // and channel count would need something more in its name.
                              return std::to_string ((int) test.param.sampleRate) + (test.param.numChannels == 1 ? "Mono" : "Stereo");
                          });

TEST_F (ClapPluginTest, StateRestoresEveryValueInAnotherInstance)
{
    ClapHost source (module());
    ASSERT_TRUE (source.activate (48000.0, 256));
    std::vector<std::vector<float>> silence (2, std::vector<float> (256));
    // The values arrive through process() this time, in one silent block of 256 frames, and differ
    // from the defaults in all five parameters; a value that was not restored would therefore
    // show.
    ASSERT_TRUE (source.processSignal (silence, 256, { { compressId, 33.3 }, { makeupId, -4.2 }, { timingId, 0 }, { vuModeId, 1 }, { bypassId, 1 } }));
    const auto state = source.saveState();
    StateBlock::Values values;
    ASSERT_TRUE (StateBlock::read (state.data(), state.size(), values)) << "not the VST3's state block";

    ClapHost target (module());
    ASSERT_TRUE (target.loadState (state));
    // The host must be told once that the values changed, since it did not set them itself.
    EXPECT_EQ (target.valueRescans, 1);
    EXPECT_TRUE (target.outputs.empty());
    for (const auto id : { compressId, makeupId, timingId, vuModeId, bypassId })
        EXPECT_NEAR (target.value (id), source.value (id), 1e-5) << id;
    // Saving what was loaded gives the same bytes, so repeated saving and loading cannot make the
    // values drift.
    EXPECT_EQ (target.saveState(), state);
    // Loaded values are no edits of the user's: nothing goes back to the host.
    target.flush();
    EXPECT_TRUE (target.outputs.empty());
    EXPECT_EQ (target.flushRequests, 0);
}

TEST_F (ClapPluginTest, BadStatesAreRefusedAndChangeNothing)
{
    ClapHost host (module());
    host.flush ({ { compressId, 12.0 } });
    const auto good = host.saveState();
    // Half of a valid block: it begins correctly and breaks off, so a reader that applied values
    // as it went would be found out.
    auto truncated = good;
    truncated.resize (good.size() / 2);
    auto otherRoot = StateBlock::write ({ { "Compress", 0.9f } });
    // 3 << 20 is 3145728 bytes. A complete valid block stands at the front with filler after it,
    // so a good beginning alone must not get the state accepted.
    std::vector<uint8_t> huge (3 << 20, 'x');
    std::memcpy (huge.data(), good.data(), good.size());

    ClapHost target (module());
    // 40 is neither the default of 0 nor the 12 in the saved state, so both a reset and a partial
    // load would be noticed.
    target.flush ({ { compressId, 40.0 } });
    for (const auto& bad : { std::vector<uint8_t> {}, std::vector<uint8_t> { 'V', 'C', '2', '!' }, truncated,
                             std::vector<uint8_t> (good.size(), 0), huge })
    {
        EXPECT_FALSE (target.loadState (bad)) << bad.size();
        EXPECT_NEAR (target.value (compressId), 40.0, 1e-5);
    }
    // A block of an earlier version with one value only sets that one.
    ASSERT_TRUE (target.loadState (otherRoot));
    // The block holds normalised values: 0.9 of the range from 0 to 48 is 43.2 dB.
    EXPECT_NEAR (target.value (compressId), 43.2, 1e-4);
}

// NaN is refused, values out of range are limited to it, unknown ids are ignored; a zero-length
// block changes nothing; a block longer than announced is processed whole, as in blocks of the
// announced length; layouts it cannot process, and state calls on the audio thread, are refused.
TEST_F (ClapPluginTest, BadInputIsRefusedOrClampedWithNothingLost)
{
    ClapHost host (module());
    EXPECT_FALSE (host.activate (std::nan (""), 512));
    EXPECT_FALSE (host.activate (48000.0, 0));
    float frame[2][4] {};
    float* pointers[2] = { frame[0], frame[1] };
    EXPECT_EQ (host.process (pointers, pointers, 2, 4), CLAP_PROCESS_ERROR) << "processing before activation";
    ASSERT_TRUE (host.activate (48000.0, 256));

    host.flush ({ { compressId, 20.0 }, { makeupId, 3.0 } });
    // Each event follows a different rule: NaN leaves the 20 set before, 1000 is limited to 36, -5
    // to 0, and the unknown id is skipped without disturbing the others.
    host.flush ({ { compressId, std::nan ("") }, { makeupId, 1000.0 }, { timingId, -5.0 }, { 12345, 1.0 } });
    EXPECT_NEAR (host.value (compressId), 20.0, 1e-5);
    EXPECT_EQ (host.value (makeupId), 36.0);
    EXPECT_EQ (host.value (timingId), 0.0);
    // Infinity, unlike NaN, has an order and is limited to the nearer end, here -12. The stepped
    // VuMode takes the nearest step, so 0.7 becomes 1.
    host.flush ({ { makeupId, -std::numeric_limits<double>::infinity() }, { vuModeId, 0.7 } });
    EXPECT_EQ (host.value (makeupId), -12.0);
    EXPECT_EQ (host.value (vuModeId), 1.0);

    // With no frames there is nothing to read or write, so null buffers are accepted here, while a
    // missing channel in a block of 4 frames is an error.
    EXPECT_EQ (host.process (nullptr, nullptr, 2, 0, { { compressId, 30.0 } }), CLAP_PROCESS_CONTINUE);
    EXPECT_NEAR (host.value (compressId), 30.0, 1e-5) << "a zero-length block's events count";

    EXPECT_EQ (host.process (pointers, pointers, 3, 4), CLAP_PROCESS_ERROR);
    float* missing[2] = { frame[0], nullptr };
    EXPECT_EQ (host.process (missing, missing, 2, 4), CLAP_PROCESS_ERROR);
    // One channel is accepted although the port declares two; the mono render cases rely on this.
    EXPECT_EQ (host.process (pointers, pointers, 1, 4), CLAP_PROCESS_CONTINUE);
    // The state, which allocates, is refused where the host says it is on its audio thread.
    const auto state = host.saveState();
    ASSERT_FALSE (state.empty());
    // Set by hand, because the host's thread-check answers from this flag. It has to be cleared
    // again before the last save, which shows that the flag alone caused the refusal.
    host.inProcess = true;
    EXPECT_FALSE (host.loadState (state));
    EXPECT_TRUE (host.saveState().empty());
    host.inProcess = false;
    EXPECT_FALSE (host.saveState().empty());

    // 1000 frames at once against the same signal in blocks of 256.
    ClapHost longBlocks (module()), announced (module());
    ASSERT_TRUE (longBlocks.activate (48000.0, 256));
    ASSERT_TRUE (announced.activate (48000.0, 256));
    const auto signal = tone (2, 48000.0, 1000.0 / 48000.0);
    // The copy is taken before any processing, because processSignal overwrites its input.
    auto once = toneWithLeadIn (signal, 0), split = once;
    const std::vector<ClapHost::ParamEvent> settings { { compressId, 30.0 } };
    // One call with 1000 frames where 256 were announced. The other instance gets 256, 256, 256
    // and 232.
    ASSERT_TRUE (longBlocks.processSignal (once, 1000, settings));
    ASSERT_TRUE (announced.processSignal (split, 256, settings));
    // Compared exactly, without a tolerance: the long block has to be computed just as the
    // separate blocks are.
    EXPECT_EQ (once, split);
    // Equality alone would also hold if both left the last samples dry, so the final sample is
    // checked against the input.
    EXPECT_NE (once[0][999], signal.getSample (0, 999)) << "the end of the long block was not processed";
}
