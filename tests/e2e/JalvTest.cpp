#include "tests/common/TempHome.h"
#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/PluginSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
const juce::String uri = ZOLQJR_LV2_URI;

// A state folder as jalv's File > Save leaves one (lilv's manifest and state files), holding
// the plug-in's state under the key JUCE's LV2 wrapper stores it with.
bool writeStateFolder (const juce::File& folder, const PluginSettings& settings)
{
    const juce::String prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
    return folder.createDirectory()
           && folder.getChildFile ("manifest.ttl")
                  .replaceWithText (prefixes + "<state.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + uri
                                    + "> ;\n\trdfs:seeAlso <state.ttl> .\n")
           && folder.getChildFile ("state.ttl")
                  .replaceWithText (prefixes + "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + uri
                                    + "> ;\n\tstate:state [\n\t\t<" + uri + ":StateString> \"" + settings.stateText()
                                    + "\"\n\t] .\n");
}

// The value of each parameter as the plug-in last reported it to jalv's window: the patch:Set
// messages in jalv's dump of the traffic from the plug-in to the window.
std::map<juce::String, double> reportedValues (const juce::String& dump)
{
    std::map<juce::String, double> values;
    juce::String header, message;
    const auto take = [&] {
        const auto parameter = message.fromFirstOccurrenceOf ("patch:property <" + uri + ":", false, false)
                                   .upToFirstOccurrenceOf (">", false, false);
        const auto value = message.fromFirstOccurrenceOf ("patch:value \"", false, false)
                               .upToFirstOccurrenceOf ("\"", false, false);
        if (header.startsWith ("## Plugin => UI") && message.contains ("a patch:Set") && parameter.isNotEmpty()
            && value.isNotEmpty())
            values[parameter] = value.getDoubleValue();
        message.clear();
    };

    // Each message is a "## FROM => TO (N bytes) ##" line and its Turtle text.
    for (const auto& line : juce::StringArray::fromLines (dump))
    {
        if (line.startsWith ("## "))
        {
            take();
            header = line;
        }
        else
        {
            message << line << "\n";
        }
    }
    take();
    return values;
}

struct Case
{
    const char* name;
    PluginSettings settings;
};

const Case cases[] = {
    { "Compress24Slow", { 24.0f, 0.0f, 1, 0, false } },
    { "Compress36AutoVuBypassed", { 36.0f, -6.0f, 2, 1, true } },
};

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << c.name;
}

class JalvTest : public testing::TestWithParam<Case>
{
protected:
    TempHome home;
};
}

// jalv loads a saved state, and its window learns every value from the plug-in: the reported
// values are the state's, the TIME CONSTANTS choice as its index (fast 0, slow 1, auto 2).
TEST_P (JalvTest, WindowLearnsTheValuesOfALoadedState)
{
    const auto& settings = GetParam().settings;
    const auto state = home.path().getChildFile ("state");
    ASSERT_TRUE (writeStateFolder (state, settings));

    // jalv ends after the server.
    std::unique_ptr<ExternalProgram> jalv;
    DummyJackServer jack (home.path());
    ASSERT_TRUE (jack.isReady()) << jack.logText();

    auto environment = jack.environment();
    environment["HOME"] = home.path().getFullPathName().toStdString();
    environment["LV2_PATH"] = juce::File (ZOLQJR_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString();

    // jalv's generic window (-g) asks the plug-in for all values; -d prints what it hears.
    jalv = std::make_unique<ExternalProgram> (onDisplay ({ ZOLQJR_STDBUF, "-oL", "-eL", ZOLQJR_JALV_GTK, "-g", "-d",
                                                           "-l", state.getFullPathName().toStdString() }),
                                              environment, home.path().getChildFile ("jalv.log"));
    ASSERT_TRUE (jalv->started());

    const std::map<juce::String, double> expected = {
        { "Compress", settings.compress },
        { "Makeup", settings.makeup },
        { "Timing", settings.timing },
        { "VuMode", settings.vuMode },
        { "Bypass", settings.bypass ? 1.0 : 0.0 },
    };
    const bool allReported = jalv->waitForLog (
        [&] (const juce::String& log) {
            const auto values = reportedValues (log);
            for (const auto& [name, value] : expected)
                if (values.count (name) == 0 || std::abs (values.at (name) - value) > 1e-4)
                    return false;
            return true;
        },
        30000);

    const auto reported = reportedValues (jalv->logText());
    for (const auto& [name, value] : expected)
    {
        ASSERT_EQ (reported.count (name), 1u) << name << " was never reported; jalv said:\n"
                                              << jalv->logText();
        EXPECT_NEAR (reported.at (name), value, 1e-4) << name;
    }
    EXPECT_TRUE (allReported);
}

INSTANTIATE_TEST_SUITE_P (Jalv, JalvTest, testing::ValuesIn (cases),
                          [] (const testing::TestParamInfo<Case>& c) { return std::string (c.param.name); });
