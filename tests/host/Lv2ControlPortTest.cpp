// The built LV2 plug-ins' control ports as a host that is not JUCE meets them (through lilv),
// held against the Processor, the VST3's processing, run on the same blocks with the same
// settings: the LV2 must give the same samples, bit for bit.

#include "lv2/Lv2Ports.h"
#include "processor/Processor.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/host/LilvHostedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace
{
using Features = LilvHostedPlugin::Features;
using Block = std::vector<std::vector<float>>;

constexpr double sampleRate = LilvHostedPlugin::defaultSampleRate;
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// Block sizes a host may use, in turn; the ports are read once per block.
constexpr int blockSizes[] = { 512, 333, 64, 1024, 1, 4096, 100 };

// The values of the five control inputs that are the Processor's parameters, as the Processor
// takes them (in range).
struct Settings
{
    float compress = 0.0f, makeup = 0.0f, timing = 1.0f, meter = 0.0f, enabled = 1.0f;
};

std::ostream& operator<< (std::ostream& out, const Settings& s)
{
    return out << "COMPRESS " << s.compress << ", MAKE-UP " << s.makeup << ", timing " << s.timing << ", meter "
               << s.meter << ", enabled " << s.enabled;
}

void setPorts (LilvHostedPlugin& plugin, const Settings& s)
{
    plugin.setControl ("compress", s.compress);
    plugin.setControl ("makeup", s.makeup);
    plugin.setControl ("timing", s.timing);
    plugin.setControl ("meter", s.meter);
    plugin.setControl ("enabled", s.enabled);
}

void setParameters (Processor& processor, const Settings& s)
{
    const auto set = [] (juce::RangedAudioParameter* parameter, float value) {
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    set (processor.compressParam, s.compress);
    set (processor.makeupParam, s.makeup);
    set (processor.timingParam, s.timing);
    set (processor.vuModeParam, s.meter);
    set (processor.bypassParam, s.enabled < 0.5f ? 1.0f : 0.0f);
}

// A programme that keeps the compressor moving: two tones whose level swells and falls, a
// different one on each channel (mono takes the first).
Block programme (int numChannels, int start, int numSamples)
{
    Block block ((size_t) numChannels, std::vector<float> ((size_t) numSamples));
    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (start + i) / sampleRate;
        const auto swell = 0.55 + 0.45 * std::sin (2.0 * M_PI * 3.1 * t);
        block[0][(size_t) i] = (float) (0.7 * swell * std::sin (2.0 * M_PI * 220.0 * t));
        if (numChannels == 2)
            block[1][(size_t) i] = (float) (0.4 * swell * std::sin (2.0 * M_PI * 347.0 * t + 0.3));
    }
    return block;
}

// The Processor as a VST3 host runs it, block by block.
class ReferenceProcessor
{
public:
    explicit ReferenceProcessor (int channels) : numChannels (channels)
    {
        prepareProcessor (processor, numChannels, sampleRate, LilvHostedPlugin::maxBlockLength);
    }

    Block process (const Block& input)
    {
        const auto numSamples = (int) input[0].size();
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.copyFrom (channel, 0, input[(size_t) channel].data(), numSamples);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        Block output;
        for (int channel = 0; channel < numChannels; ++channel)
            output.emplace_back (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + numSamples);
        return output;
    }

    Processor processor;

private:
    const int numChannels;
};

// Where two runs first part, or an empty text when they give the same samples.
std::string firstDifference (const Block& actual, const Block& expected, int blockIndex)
{
    if (actual.size() != expected.size())
        return "channel counts differ";
    for (size_t channel = 0; channel < actual.size(); ++channel)
        for (size_t i = 0; i < actual[channel].size(); ++i)
        {
            const auto a = actual[channel][i], e = expected[channel][i];
            if (! (a == e) && ! (std::isnan (a) && std::isnan (e)))
            {
                std::ostringstream text;
                text.precision (9);
                text << "block " << blockIndex << ", channel " << channel << ", sample " << i << ": " << a
                     << " where the Processor gives " << e;
                return text.str();
            }
        }
    return {};
}

bool allFinite (const Block& block)
{
    for (const auto& channel : block)
        for (const auto sample : channel)
            if (! std::isfinite (sample))
                return false;
    return true;
}

// A change of the plug-in's ports before a block, and the Processor's settings from that block on.
struct Change
{
    int block;
    std::vector<std::pair<std::string, float>> ports;
    Settings processor;
};

// Runs both on numBlocks blocks of the programme, the changes applied before their blocks;
// returns the first difference, or an empty text when every sample was the same.
std::string compareWithProcessor (LilvHostedPlugin& plugin, ReferenceProcessor& reference, const std::vector<Change>& changes,
                                  int numBlocks = 40)
{
    int start = 0;
    for (int block = 0; block < numBlocks; ++block)
    {
        for (const auto& change : changes)
            if (change.block == block)
            {
                for (const auto& [symbol, value] : change.ports)
                    plugin.setControl (symbol, value);
                setParameters (reference.processor, change.processor);
            }

        const auto input = programme (plugin.numChannels(), start, blockSizes[block % std::size (blockSizes)]);
        start += (int) input[0].size();
        const auto output = plugin.process (input);
        if (! allFinite (output))
            return "block " + std::to_string (block) + " is not finite";
        if (const auto difference = firstDifference (output, reference.process (input), block); ! difference.empty())
            return difference;
    }
    return {};
}

std::vector<std::pair<std::string, float>> portsOf (const Settings& s)
{
    return { { "compress", s.compress }, { "makeup", s.makeup }, { "timing", s.timing }, { "meter", s.meter }, { "enabled", s.enabled } };
}

struct Variant
{
    const char* uri;
    int numChannels;
};

const Variant variants[] = { { Lv2Ports::stereoUri, 2 }, { Lv2Ports::monoUri, 1 } };

class Lv2ControlPortTest : public ::testing::TestWithParam<Variant>
{
protected:
    int channels() const { return GetParam().numChannels; }
    const char* uri() const { return GetParam().uri; }

    LilvBundle bundle;
};
}

TEST_P (Lv2ControlPortTest, InstantiatesWithEveryHostsFeaturesAndSoundsTheSame)
{
    // The plug-in requires no feature: whatever the host offers, it runs and sounds alike.
    const std::pair<const char*, Features> featureSets[] = {
        { "none at all", Features::none },
        { "urid:map only", Features::uridMap },
        { "options, 4-byte atom:Int", Features::optionsInt },
        { "options, 8-byte atom:Int", Features::optionsSizeTInt },
        { "options, atom:Long", Features::optionsLong },
        { "boundedBlockLength", Features::boundedBlockLength },
    };

    for (const auto& [name, features] : featureSets)
    {
        SCOPED_TRACE (name);
        LilvHostedPlugin plugin (bundle, uri(), features);
        ASSERT_TRUE (plugin.isValid());
        ReferenceProcessor reference (channels());
        const Settings compressed { 24.0f, 0.0f, 1.0f, 0.0f, 1.0f };
        EXPECT_EQ (compareWithProcessor (plugin, reference, { { 0, portsOf (compressed), compressed } }, 12), "");
    }
}

TEST_P (Lv2ControlPortTest, PortValuesInForceEachBlockGiveTheProcessorsSamples)
{
    const Settings compress24 { 24.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    const Settings hardFast { 36.0f, 6.0f, 0.0f, 1.0f, 1.0f };
    const Settings gentleAuto { 12.5f, -3.5f, 2.0f, 0.0f, 1.0f };

    const struct
    {
        const char* name;
        std::vector<Change> changes;
    } cases[] = {
        { "COMPRESS 24 SLOW", { { 0, portsOf (compress24), compress24 } } },
        { "COMPRESS 36 FAST MAKE-UP 6, output meter", { { 0, portsOf (hardFast), hardFast } } },
        { "COMPRESS 12.5 AUTO MAKE-UP -3.5", { { 0, portsOf (gentleAuto), gentleAuto } } },
        { "every setting moves between blocks",
          { { 0, portsOf (gentleAuto), gentleAuto }, { 10, portsOf (hardFast), hardFast }, { 20, portsOf (compress24), compress24 } } },
        { "defaults, untouched", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LilvHostedPlugin plugin (bundle, uri());
        ASSERT_TRUE (plugin.isValid());
        ReferenceProcessor reference (channels());
        EXPECT_EQ (compareWithProcessor (plugin, reference, c.changes), "");
    }
}

TEST_P (Lv2ControlPortTest, OutOfRangeAndNaNPortValuesAreLimitedBeforeTheyReachTheAudio)
{
    const struct
    {
        const char* symbol;
        float value;
        Settings limited; // what the Processor runs instead
    } cases[] = {
        { "compress", 100.0f, { 48.0f } },
        { "compress", -5.0f, { 0.0f } },
        { "compress", infinity, { 48.0f } },
        { "compress", notANumber, { 0.0f } },
        { "compress", 24.04f, { 24.0f } },
        { "makeup", 99.0f, { 24.0f, 36.0f } },
        { "makeup", -infinity, { 24.0f, -12.0f } },
        { "makeup", notANumber, { 24.0f, 0.0f } },
        { "timing", 7.0f, { 24.0f, 0.0f, 2.0f } },
        { "timing", -1.0f, { 24.0f, 0.0f, 0.0f } },
        { "timing", 0.6f, { 24.0f, 0.0f, 1.0f } },
        { "timing", notANumber, { 24.0f, 0.0f, 1.0f } },
        { "meter", 5.0f, { 24.0f, 0.0f, 1.0f, 1.0f } },
        { "enabled", notANumber, { 24.0f, 0.0f, 1.0f, 0.0f, 1.0f } },
        { "enabled", -3.0f, { 24.0f, 0.0f, 1.0f, 0.0f, 0.0f } },
        { "enabled", 0.3f, { 24.0f, 0.0f, 1.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.symbol) + " = " + std::to_string (c.value));
        LilvHostedPlugin plugin (bundle, uri());
        ASSERT_TRUE (plugin.isValid());
        ReferenceProcessor reference (channels());
        // The others at COMPRESS 24 (except for the COMPRESS cases), so that each value counts.
        auto ports = c.symbol == std::string ("compress") ? portsOf ({}) : portsOf ({ 24.0f });
        ports.emplace_back (c.symbol, c.value);
        EXPECT_EQ (compareWithProcessor (plugin, reference, { { 0, ports, c.limited } }, 16), "");
        if (std::isnan (c.value))
            EXPECT_TRUE (std::isnan (plugin.control (c.symbol))) << "the host's own port is the host's";
    }
}

TEST_P (Lv2ControlPortTest, EnabledOffBypassesWithTheProcessorsCrossfade)
{
    LilvHostedPlugin plugin (bundle, uri());
    ASSERT_TRUE (plugin.isValid());
    ReferenceProcessor reference (channels());
    const Settings on { 30.0f, 3.0f, 1.0f, 0.0f, 1.0f };
    auto off = on;
    off.enabled = 0.0f;
    EXPECT_EQ (compareWithProcessor (plugin, reference,
                                     { { 0, portsOf (on), on }, { 20, { { "enabled", 0.0f } }, off }, { 40, { { "enabled", 1.0f } }, on } },
                                     60),
               "");

    // Bypassed, the output is the input: after a fade, not at once.
    plugin.setControl ("enabled", 0.0f);
    const auto input = programme (channels(), 0, 512);
    const auto first = plugin.process (input);
    EXPECT_NE (first, input) << "the bypass fades in";
    for (int block = 0; block < 10; ++block)
        plugin.process (input);
    const auto last = plugin.process (input);
    float largestDifference = 0.0f;
    for (size_t channel = 0; channel < input.size(); ++channel)
        for (size_t i = 0; i < input[channel].size(); ++i)
            largestDifference = std::max (largestDifference, std::abs (last[channel][i] - input[channel][i]));
    EXPECT_LT (largestDifference, 1e-6f) << "dry once faded";
}

TEST_P (Lv2ControlPortTest, OutputPortsReportTheMetersGainReductionAndOutputLevel)
{
    LilvHostedPlugin plugin (bundle, uri());
    ASSERT_TRUE (plugin.isValid());
    ReferenceProcessor reference (channels());
    const Settings compressed { 24.0f };

    // At rest: silence, no reduction, the output at the meter's floor.
    const Block silence ((size_t) channels(), std::vector<float> (512));
    // The meters rise from their floor (the slow one takes about half a second); then at rest.
    for (int block = 0; block < 100; ++block)
    {
        plugin.process (silence);
        reference.process (silence);
    }
    EXPECT_EQ (plugin.control ("gain_reduction"), 0.0f);
    EXPECT_EQ (plugin.control ("output_level"), Lv2Ports::controlPorts[Lv2Ports::outputLevel].minimum);

    // Compressing: the Processor's meter readings in dB, from the same blocks; with the slow
    // meter (the default) and with the fast one the window's setting asks for.
    setPorts (plugin, compressed);
    setParameters (reference.processor, compressed);

    float slowReading = 0.0f;
    for (const bool slowMeter : { true, false })
    {
        SCOPED_TRACE (slowMeter ? "slow meter" : "fast meter");
        plugin.setControl ("gr_meter_slow", slowMeter ? 1.0f : 0.0f);
        reference.processor.grMeterToVU = slowMeter;
        reference.processor.requestMeterRedesign();

        for (int block = 0; block < 20; ++block)
        {
            const auto input = programme (channels(), block * 512, 512);
            plugin.process (input);
            reference.process (input);
            ASSERT_EQ (plugin.control ("gain_reduction"), Lv2Ports::gainReductionDb (reference.processor.grMeterValue.load()))
                << "block " << block;
            ASSERT_EQ (plugin.control ("output_level"), Lv2Ports::outputLevelDb (reference.processor.vuMeterValue.load()))
                << "block " << block;
        }
        EXPECT_GT (plugin.control ("gain_reduction"), 1.0f) << "COMPRESS 24 on a loud programme reduces the gain";
        EXPECT_GT (plugin.control ("output_level"), -20.0f);
        if (slowMeter)
            slowReading = plugin.control ("gain_reduction");
        else
            EXPECT_NE (plugin.control ("gain_reduction"), slowReading) << "the meter setting reaches the meter";
    }
}

TEST_P (Lv2ControlPortTest, StateSavedThroughLilvRestoresThePortValues)
{
    const std::pair<const char*, float> values[] = { { "compress", 30.5f }, { "makeup", -6.0f }, { "timing", 2.0f }, { "meter", 1.0f }, { "enabled", 0.0f }, { "gr_meter_slow", 0.0f } };
    LilvState* state = nullptr;
    {
        LilvHostedPlugin source (bundle, uri());
        ASSERT_TRUE (source.isValid());
        for (const auto& [symbol, value] : values)
            source.setControl (symbol, value);
        source.process (programme (channels(), 0, 512));
        state = source.saveState();
    }
    ASSERT_NE (state, nullptr);
    // The ports say everything: the plug-in adds nothing of its own.
    EXPECT_EQ (lilv_state_get_num_properties (state), 0u);

    // Through a file, as a host keeps a session.
    // A folder of its own: the same test may run in another build at the same time.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zolqjr-lv2-state-" + juce::Uuid().toString());
    const auto folder = scratch.getFullPathName().toStdString();
    ASSERT_EQ (lilv_state_save (bundle.world(), bundle.mapFeature(), bundle.unmapFeature(), state, nullptr, folder.c_str(), "state.ttl"), 0);
    lilv_state_free (state);
    state = lilv_state_new_from_file (bundle.world(), bundle.mapFeature(), nullptr, (folder + "/state.ttl").c_str());
    ASSERT_NE (state, nullptr);

    LilvHostedPlugin restored (bundle, uri());
    ASSERT_TRUE (restored.isValid());
    restored.restoreState (*state);
    lilv_state_free (state);
    scratch.deleteRecursively();
    for (const auto& [symbol, value] : values)
        EXPECT_EQ (restored.control (symbol), value) << symbol;
}

INSTANTIATE_TEST_SUITE_P (Plugins, Lv2ControlPortTest, ::testing::ValuesIn (variants),
                          [] (const auto& info) { return info.param.numChannels == 2 ? "Stereo" : "Mono"; });

// States saved by the earlier version, whose parameters were no ports (JUCE's LV2 wrapper kept
// them in a state string): restored through lilv, the plug-in sounds as they say while its
// ports stay at their defaults, each value until the host moves its port.
namespace
{
struct LegacyCase
{
    const char* folder;
    Settings saved;
    // A host's moves after the restore, and what the plug-in then runs.
    std::vector<Change> moves;
};

class Lv2LegacyStateTest : public ::testing::TestWithParam<LegacyCase>
{
protected:
    LilvState* load()
    {
        const auto path = std::string (ZOLQJR_LEGACY_STATES) + "/" + GetParam().folder + "/state.ttl";
        auto* state = lilv_state_new_from_file (bundle.world(), bundle.mapFeature(), nullptr, path.c_str());
        EXPECT_NE (state, nullptr) << path;
        return state;
    }

    LilvBundle bundle;
};

Settings with (Settings s, float Settings::*field, float value)
{
    s.*field = value;
    return s;
}

const Settings compress24 { 24.0f, 6.0f, 1.0f, 0.0f, 1.0f };
const Settings compress36 { 36.0f, -3.5f, 2.0f, 1.0f, 0.0f };

const LegacyCase legacyCases[] = {
    { "compress24-slow-makeup6",
      compress24,
      { { 20, { { "compress", 10.0f } }, with (compress24, &Settings::compress, 10.0f) },
        { 30, { { "timing", 0.0f } }, with (with (compress24, &Settings::compress, 10.0f), &Settings::timing, 0.0f) } } },
    // Bypassed: the sound is the input's until the host switches the plug-in off and on again,
    // which ends the bypass and keeps the rest.
    { "compress36-auto-vu-bypassed",
      compress36,
      { { 20, { { "enabled", 0.0f } }, compress36 },
        { 25, { { "enabled", 1.0f } }, with (compress36, &Settings::enabled, 1.0f) },
        { 35, { { "makeup", 2.0f } }, with (with (compress36, &Settings::enabled, 1.0f), &Settings::makeup, 2.0f) } } },
};
}

TEST_P (Lv2LegacyStateTest, RestoredStateSoundsAsSavedUntilTheHostMovesAPort)
{
    auto* state = load();
    ASSERT_NE (state, nullptr);
    LilvHostedPlugin plugin (bundle, Lv2Ports::stereoUri);
    ASSERT_TRUE (plugin.isValid());
    plugin.restoreState (*state);
    lilv_state_free (state);

    for (uint32_t port = Lv2Ports::compress; port <= Lv2Ports::enabled; ++port)
        EXPECT_EQ (plugin.control (Lv2Ports::controlPorts[port].symbol), Lv2Ports::controlPorts[port].defaultValue)
            << "the ports stay at their defaults";

    ReferenceProcessor reference (2);
    auto changes = GetParam().moves;
    changes.insert (changes.begin(), { 0, {}, GetParam().saved });
    EXPECT_EQ (compareWithProcessor (plugin, reference, changes, 45), "");
}

TEST_P (Lv2LegacyStateTest, StateSavedWhileRestoredValuesHoldKeepsThem)
{
    auto* legacy = load();
    ASSERT_NE (legacy, nullptr);
    LilvState* saved = nullptr;
    {
        LilvHostedPlugin first (bundle, Lv2Ports::stereoUri);
        ASSERT_TRUE (first.isValid());
        first.restoreState (*legacy);
        first.process (programme (2, 0, 512));
        saved = first.saveState();
    }
    lilv_state_free (legacy);
    ASSERT_NE (saved, nullptr);

    LilvHostedPlugin second (bundle, Lv2Ports::stereoUri);
    ASSERT_TRUE (second.isValid());
    second.restoreState (*saved);
    lilv_state_free (saved);
    EXPECT_EQ (second.control ("compress"), 0.0f) << "the ports stay at their defaults";

    ReferenceProcessor reference (2);
    EXPECT_EQ (compareWithProcessor (second, reference, { { 0, {}, GetParam().saved } }, 20), "");
}

INSTANTIATE_TEST_SUITE_P (SavedByTheEarlierVersion, Lv2LegacyStateTest, ::testing::ValuesIn (legacyCases),
                          [] (const auto& info) {
                              std::string name = info.param.folder;
                              name.erase (std::remove (name.begin(), name.end(), '-'), name.end());
                              return name;
                          });
