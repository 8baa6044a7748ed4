#include "processor/FactoryPresets.h"
#include "tests/common/TempHome.h"
#include "tests/common/WaitUntil.h"
#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/JackLoopback.h"
#include "tests/e2e/PluginSettings.h"
#include "tests/e2e/ReferenceRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
constexpr double sampleRate = DummyJackServer::sampleRate;
const juce::String stereoUri = ZOLQJR_LV2_URI;
const std::string clientName = "zolqjr";

// A state folder as jalv's File > Save leaves one: lilv 0.24's manifest and state files, with
// the value of every input control port. The plug-in adds nothing of its own: its ports hold
// everything.
bool writeSavedState (const juce::File& folder, const PluginSettings& settings)
{
    const juce::String prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                  "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n\n";
    auto values = settings.portValues();
    values["gr_meter_slow"] = 1.0f;
    juce::StringArray ports;
    for (const auto& [symbol, value] : values)
        ports.add ("[\n\t\tlv2:symbol \"" + juce::String (symbol) + "\" ;\n\t\tpset:value "
                   + juce::String (value, 1) + "\n\t]");

    return folder.createDirectory()
           && folder.getChildFile ("manifest.ttl")
                  .replaceWithText (prefixes + "<state.ttl>\n\tlv2:appliesTo <" + stereoUri
                                    + "> ;\n\ta pset:Preset ;\n\trdfs:seeAlso <state.ttl> .\n")
           && folder.getChildFile ("state.ttl")
                  .replaceWithText (prefixes + "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + stereoUri
                                    + "> ;\n\tlv2:port " + ports.joinIntoString (" , ") + " .\n");
}

// The control values jalv's console prints when it starts ("compress = 24.000000"): the ones it
// gives the plug-in's ports.
std::map<std::string, double> printedControls (const juce::String& log)
{
    std::map<std::string, double> values;
    for (auto line : juce::StringArray::fromLines (log))
    {
        while (line.startsWith ("> "))
            line = line.substring (2);
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        if (words.size() == 3 && words[1] == "=" && words[0].containsOnly ("abcdefghijklmnopqrstuvwxyz_"))
            values[words[0].toStdString()] = words[2].getDoubleValue();
    }
    return values;
}

// The plug-in in jalv's console front end on a private dummy JACK server, found through a
// private LV2 path that holds only the built bundle.
class JalvTest : public testing::Test
{
protected:
    TempHome home;
    // jalv ends after the server.
    std::unique_ptr<ExternalProgram> jalv;
    std::unique_ptr<DummyJackServer> jack;
    ExternalProgram::Environment environment;

    void SetUp() override
    {
        const auto lv2Path = home.path().getChildFile ("lv2");
        ASSERT_TRUE (lv2Path.createDirectory());
        ASSERT_TRUE (juce::File (ZOLQJR_LV2_BUNDLE).createSymbolicLink (lv2Path.getChildFile ("ZOLQjr.lv2"), true));

        jack = std::make_unique<DummyJackServer> (home.path());
        ASSERT_TRUE (jack->isReady()) << jack->logText();
        environment = jack->environment();
        environment["HOME"] = home.path().getFullPathName().toStdString();
        environment["LV2_PATH"] = lv2Path.getFullPathName().toStdString();
    }

    // Starts jalv with these options and waits until its JACK ports are there. Its console reads
    // commands from its input, which stays open for as long as it runs: silent, or the lines
    // added to the commands file (sendCommand).
    bool startJalv (const std::vector<std::string>& options)
    {
        const auto input = commands.exists() ? "tail -n +1 -f '" + commands.getFullPathName().toStdString() + "'"
                                             : std::string ("sleep 1000000");
        std::vector<std::string> arguments { "sh", "-c", input + " | exec \"$0\" \"$@\"", ZOLQJR_STDBUF, "-oL",
                                             "-eL", ZOLQJR_JALV, "-x", "-n", clientName };
        arguments.insert (arguments.end(), options.begin(), options.end());
        jalv = std::make_unique<ExternalProgram> (arguments, environment, home.path().getChildFile ("jalv.log"));

        JackLoopback probe (jack->name(), {});
        return jalv->started() && probe.isOpen() && waitUntil ([&] {
                   return ! jalv->isRunning() || ! probe.portsMatching ("^" + clientName + ":out_r$").empty();
               },
                                                               std::chrono::milliseconds (50))
               && jalv->isRunning();
    }

    juce::File commands;

    // Types a command into jalv's console and returns what it printed in answer, once the answer
    // holds the text awaited (or jalv ended, or 30 s passed).
    juce::String sendCommand (const juce::String& command, const juce::String& awaited)
    {
        const auto printedBefore = jalv->logText().length();
        commands.appendText (command + "\n", false, false, nullptr);
        jalv->waitForLog ([&] (const juce::String& log) { return log.substring (printedBefore).contains (awaited); }, 30000);
        return jalv->logText().substring (printedBefore);
    }

    // The settled level of the tone after it went through jalv's plug-in.
    double levelThroughJalv()
    {
        const auto signal = JackLoopback::testTone();
        JackLoopback loopback (jack->name(), signal);
        if (! loopback.isOpen()
            || ! loopback.start (clientName + ":in_l", clientName + ":in_r", clientName + ":out_l",
                                 clientName + ":out_r"))
            return 1000.0;
        const auto recording = loopback.waitForRecording (60000);
        return recording.getNumSamples() == signal.getNumSamples() ? JackLoopback::settledLevelDb (recording) : 1000.0;
    }

    // Checks that the tone came back as zolqjr-render makes it with the settings, and that the
    // contrasting settings would have made it differ clearly. Within 0.5 dB: the host's level
    // comes within hundredths of a dB of the render's, where the drift moves it.
    void expectTheSoundOf (const PluginSettings& settings, const PluginSettings& contrast)
    {
        const double measured = levelThroughJalv();
        const double expected = JackLoopback::settledLevelDb (renderedByTool (JackLoopback::testTone(), sampleRate, settings, home.path()));
        const double other = JackLoopback::settledLevelDb (renderedByTool (JackLoopback::testTone(), sampleRate, contrast, home.path()));
        ASSERT_GT (std::abs (expected - other), 5.0) << "the contrasting settings sound alike";
        EXPECT_NEAR (measured, expected, 0.5) << "the tone came back at " << measured << " dB, the contrast gives "
                                              << other << " dB; jalv said:\n"
                                              << jalv->logText();
    }

    void expectPrinted (const PluginSettings& settings)
    {
        const auto printed = printedControls (jalv->logText());
        for (const auto& [symbol, value] : settings.portValues())
        {
            ASSERT_EQ (printed.count (symbol), 1u) << symbol << " was not printed; jalv said:\n"
                                                   << jalv->logText();
            EXPECT_NEAR (printed.at (symbol), value, 1e-4) << symbol;
        }
    }
};

PluginSettings withPowerFlipped (PluginSettings settings)
{
    settings.bypass = ! settings.bypass;
    return settings;
}

struct Case
{
    const char* name;
    PluginSettings settings;
};

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << c.name;
}

std::string nameOf (const testing::TestParamInfo<Case>& c)
{
    auto name = std::string (c.param.name);
    std::replace (name.begin(), name.end(), '-', '_');
    return name;
}

class JalvStateTest : public JalvTest, public testing::WithParamInterface<Case>
{
};

class JalvLegacyStateTest : public JalvTest, public testing::WithParamInterface<Case>
{
};
}

// jalv's -c sets a control port: the console prints the value, and the tone comes back as
// compressed by COMPRESS 24 (COMPRESS 0 lies 11 dB higher).
TEST_F (JalvTest, ControlOptionSetsThePort)
{
    PluginSettings settings;
    settings.compress = 24.0f;
    ASSERT_TRUE (startJalv ({ "-c", "compress=24", stereoUri.toStdString() })) << jalv->logText();
    expectPrinted (settings);

    PluginSettings uncompressed;
    expectTheSoundOf (settings, uncompressed);
}

// A state saved by jalv holds the ports' values; loading it gives the ports those values and the
// plug-in their sound (POWER off passes the tone unchanged).
TEST_P (JalvStateTest, SavedStateRestoresThePorts)
{
    const auto& settings = GetParam().settings;
    const auto state = home.path().getChildFile ("state");
    ASSERT_TRUE (writeSavedState (state, settings));
    ASSERT_TRUE (startJalv ({ "-l", state.getFullPathName().toStdString() })) << jalv->logText();
    expectPrinted (settings);
    expectTheSoundOf (settings, withPowerFlipped (settings));
}

INSTANTIATE_TEST_SUITE_P (Jalv, JalvStateTest,
                          testing::Values (Case { "Compress24Slow", { 24.0f, 0.0f, 1, 0, false } },
                                           Case { "Compress36AutoVuBypassed", { 36.0f, -6.0f, 2, 1, true } }),
                          nameOf);

// A state the JUCE-based LV2 of earlier versions saved (its block under its own key, no port
// values but its own "enabled") loads with the sound of the saved values, although jalv gives
// the ports their defaults.
TEST_P (JalvLegacyStateTest, LoadsWithTheSavedSound)
{
    const auto state = juce::File (ZOLQJR_LEGACY_STATES).getChildFile (GetParam().name);
    if (! state.isDirectory())
        GTEST_SKIP() << state.getFullPathName() << " is missing";

    ASSERT_TRUE (startJalv ({ "-l", state.getFullPathName().toStdString() })) << jalv->logText();
    expectTheSoundOf (GetParam().settings, withPowerFlipped (GetParam().settings));
}

INSTANTIATE_TEST_SUITE_P (Jalv, JalvLegacyStateTest,
                          testing::Values (Case { "compress24-slow-makeup6", { 24.0f, 6.0f, 1, 0, false } },
                                           Case { "compress36-auto-vu-bypassed", { 36.0f, -3.5f, 2, 1, true } }),
                          nameOf);

// jalv's console lists the bundle's factory presets by URI and name, and choosing one gives its
// three ports the preset's values and leaves POWER and the meter as they were; the last preset
// chosen is heard.
TEST_F (JalvTest, FactoryPresetsAreListedAndSetTheirPorts)
{
    commands = home.path().getChildFile ("commands");
    ASSERT_TRUE (commands.replaceWithText (""));
    ASSERT_TRUE (startJalv ({ "-c", "enabled=0", "-c", "meter=1", stereoUri.toStdString() })) << jalv->logText();

    const auto list = sendCommand ("presets", juce::String ("(") + FactoryPresets::presets[0].name + ")");
    PluginSettings settings;
    for (const auto& preset : FactoryPresets::presets)
    {
        auto uri = stereoUri + "/presets#" + juce::String (preset.name).toLowerCase().replace (" ", "_");
        EXPECT_TRUE (list.contains (uri + " (" + preset.name + ")")) << uri << " is not listed; jalv said:\n"
                                                                     << list;

        const auto answer = sendCommand ("preset " + uri + "\ncontrols", "enabled = ");
        const auto printed = printedControls (answer);
        settings = { preset.compress, preset.makeup, preset.timing, 1, true };
        for (const auto& [symbol, value] : settings.portValues())
            EXPECT_NEAR (printed.count (symbol) == 1 ? printed.at (symbol) : -100.0, value, 1e-4)
                << preset.name << ": " << symbol << "; jalv said:\n"
                << answer;
    }

    const auto& last = FactoryPresets::presets[FactoryPresets::numPresets - 1];
    sendCommand ("set enabled 1\ncontrols", "enabled = 1");
    settings.bypass = false;
    PluginSettings uncompressed;
    uncompressed.makeup = last.makeup;
    expectTheSoundOf (settings, uncompressed);
}
