#include "tests/common/TempHome.h"
#include "tests/common/WaitUntil.h"
#include "tests/e2e/EditorDriver.h"
#include "tests/e2e/PrivateDesktop.h"
#include "tests/e2e/ReferenceRender.h"
#include "tests/e2e/qtractor/QtractorHost.h"

#include "lv2/Lv2Ports.h"
#include "processor/StateBlock.h"

#include <gtest/gtest.h>

#include <iostream>

#include <cmath>

namespace
{
constexpr double sampleRate = QtractorHost::sampleRate;

// Qtractor's instance starts on the export's first block, the reference after a second of
// silence: the clip starts with a second of silence too, so both are past the start-up
// transients when the tone comes. What still differs is the model's slow drift (a few 1e-3 of
// a sample at most); other settings change samples by 0.05 or more.
constexpr float sameRender = 5e-3f;
constexpr float otherRender = 0.05f;

// A second of silence, two seconds of a 1 kHz tone at -6 dBFS and a quarter of a second of
// silence (Qtractor fades a clip's last milliseconds out), in the first channel of a clip of
// numChannels; the others stay silent unless toneInEveryChannel.
constexpr double toneEnd = 3.0;

juce::AudioBuffer<float> toneClip (int numChannels, bool toneInEveryChannel)
{
    juce::AudioBuffer<float> clip (numChannels, static_cast<int> ((toneEnd + 0.25) * sampleRate));
    clip.clear();
    for (int i = static_cast<int> (sampleRate); i < static_cast<int> (toneEnd * sampleRate); ++i)
    {
        const auto sample = static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate));
        for (int channel = 0; channel < (toneInEveryChannel ? numChannels : 1); ++channel)
            clip.setSample (channel, i, sample);
    }
    return clip;
}

// The level of a channel over the tone's last half second, in dB.
double endLevelDb (const juce::AudioBuffer<float>& audio, int channel)
{
    const int length = static_cast<int> (sampleRate / 2);
    const int start = static_cast<int> (toneEnd * sampleRate) - length;
    return juce::Decibels::gainToDecibels (audio.getRMSLevel (channel, start, length), -200.0f);
}

// The values of the control ports as Qtractor keeps them in a session: by port index, each with
// the port's name.
std::map<int, std::pair<std::string, float>> portValues (const PluginSettings& settings)
{
    const auto entry = [] (uint32_t port, float value) {
        return std::make_pair ((int) port, std::make_pair (std::string (Lv2Ports::controlPorts[port].name), value));
    };
    return { entry (Lv2Ports::compress, settings.compress), entry (Lv2Ports::makeup, settings.makeup),
             entry (Lv2Ports::timing, (float) settings.timing), entry (Lv2Ports::meterMode, (float) settings.vuMode),
             entry (Lv2Ports::enabled, settings.bypass ? 0.0f : 1.0f) };
}

class QtractorTest : public testing::Test
{
protected:
    TempHome home;
    juce::File lv2Folder = home.path().getChildFile ("lv2");

    void SetUp() override
    {
        if (! QtractorHost::isInstalled())
            GTEST_SKIP() << "Qtractor or xdotool is not installed";
        // Only the built bundle: no installed copy of the plug-in gets in the way.
        ASSERT_TRUE (lv2Folder.createDirectory());
        ASSERT_TRUE (juce::File (ZOLQJR_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("ZOLQjr.lv2"), true));
    }

    // Qtractor's export of a session, with what it logged when it fails.
    juce::AudioBuffer<float> exported (const QtractorHost::Session& session)
    {
        QtractorHost qtractor (home.path(), lv2Folder);
        if (! qtractor.open (session))
        {
            ADD_FAILURE() << qtractor.log();
            return {};
        }
        auto audio = qtractor.exportAudio();
        if (audio.getNumSamples() == 0)
            ADD_FAILURE() << qtractor.log();
        return audio;
    }

    juce::AudioBuffer<float> reference (const juce::AudioBuffer<float>& clip, const PluginSettings& settings)
    {
        return renderedByTool (clip, sampleRate, settings, home.path());
    }
};

struct StoppedCase
{
    const char* name;
    PluginSettings settings, other;
};

// Each against a setting that sounds different: COMPRESS 0 at the same timing, and the same
// COMPRESS unbypassed.
const StoppedCase stoppedCases[] = {
    { "Compress24Slow", { 24.0f, 0.0f, 1, 0, false }, { 0.0f, 0.0f, 1, 0, false } },
    { "Compress36AutoVuBypassed", { 36.0f, -6.0f, 2, 1, true }, { 36.0f, -6.0f, 2, 1, false } },
};

void PrintTo (const StoppedCase& c, std::ostream* stream)
{
    *stream << c.name;
}

class QtractorStoppedTest : public QtractorTest, public testing::WithParamInterface<StoppedCase>
{
};
}

// Values set in Qtractor's generic controls while the transport stands are what the plug-in
// plays with: the session holds them as Qtractor saves them (by port index), the plug-in never
// runs before the export, and the export sounds as zolqjr-render does with those settings.
TEST_P (QtractorStoppedTest, ValuesSetWhileStoppedAreWhatTheExportSounds)
{
    const auto& [name, settings, other] = GetParam();
    QtractorHost::Session session;
    session.clip = toneClip (2, true);
    session.pluginUri = Lv2Ports::stereoUri;
    session.pluginLabel = "ZOLQjr";
    session.parameters = portValues (settings);

    const auto audio = exported (session);
    ASSERT_EQ (audio.getNumChannels(), 2);
    ASSERT_EQ (audio.getNumSamples(), session.clip.getNumSamples());

    const auto expected = reference (session.clip, settings);
    const auto different = reference (session.clip, other);
    ASSERT_EQ (expected.getNumSamples(), session.clip.getNumSamples());
    EXPECT_LT (largestDifference (audio, expected), sameRender);
    EXPECT_GT (largestDifference (audio, different), otherRender);
    EXPECT_NEAR (endLevelDb (audio, 0), endLevelDb (expected, 0), 0.1);
}

INSTANTIATE_TEST_SUITE_P (Qtractor, QtractorStoppedTest, testing::ValuesIn (stoppedCases),
                          [] (const auto& test) { return std::string (test.param.name); });

namespace
{
struct MonoCase
{
    const char* name;
    const char* uri;
    bool monoMode;
};

const MonoCase monoCases[] = {
    { "MonoPlugin", Lv2Ports::monoUri, true },
    { "StereoPlugin", Lv2Ports::stereoUri, false },
};

void PrintTo (const MonoCase& c, std::ostream* stream)
{
    *stream << c.name;
}

class QtractorMonoTrackTest : public QtractorTest, public testing::WithParamInterface<MonoCase>
{
};
}

// On a mono track (a session whose Master bus has one channel) the mono plug-in compresses as
// the plug-in's mono mode does, which is zolqjr-render's on a mono file. Qtractor feeds the
// stereo plug-in the track on the left and silence on the right, which compresses 3.2 dB less
// at COMPRESS 24: each sounds as its own reference and not as the other's.
TEST_P (QtractorMonoTrackTest, CompressesAsItsModeDoes)
{
    const auto& [name, uri, monoMode] = GetParam();
    PluginSettings settings;
    settings.compress = 24.0f;

    QtractorHost::Session session;
    session.clip = toneClip (1, false);
    session.pluginUri = uri;
    session.pluginLabel = monoMode ? "ZOLQjr Mono" : "ZOLQjr";
    session.parameters = portValues (settings);

    const auto audio = exported (session);
    ASSERT_EQ (audio.getNumChannels(), 1);
    ASSERT_EQ (audio.getNumSamples(), session.clip.getNumSamples());

    const auto mono = reference (session.clip, settings);
    const auto leftOnly = reference (toneClip (2, false), settings);
    ASSERT_EQ (mono.getNumChannels(), 1);
    ASSERT_EQ (leftOnly.getNumChannels(), 2);
    const auto& expected = monoMode ? mono : leftOnly;
    const auto& other = monoMode ? leftOnly : mono;

    EXPECT_LT (largestDifference (audio, expected), sameRender);
    EXPECT_GT (largestDifference (audio, other), otherRender);
    EXPECT_NEAR (endLevelDb (audio, 0), endLevelDb (expected, 0), 0.1);
    EXPECT_GT (std::abs (endLevelDb (audio, 0) - endLevelDb (other, 0)), 2.0);
}

INSTANTIATE_TEST_SUITE_P (Qtractor, QtractorMonoTrackTest, testing::ValuesIn (monoCases),
                          [] (const auto& test) { return std::string (test.param.name); });

namespace
{
// A preset bundle as earlier versions of the plug-in left them (Qtractor's presets of it are
// LV2 presets): no port values, only the state block under the key JUCE's LV2 wrapper used.
bool writeLegacyPreset (const juce::File& bundle, const juce::String& label, const PluginSettings& settings)
{
    const juce::String uri = Lv2Ports::stereoUri;
    const juce::String prefixes = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n";
    return bundle.createDirectory()
           && bundle.getChildFile ("manifest.ttl")
                  .replaceWithText (prefixes + "<preset.ttl>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + uri
                                    + "> ;\n\trdfs:seeAlso <preset.ttl> .\n")
           && bundle.getChildFile ("preset.ttl")
                  .replaceWithText (prefixes + "<>\n\ta pset:Preset ;\n\tlv2:appliesTo <" + uri + "> ;\n\trdfs:label \""
                                    + label + "\" ;\n\tstate:state [\n\t\t<" + Lv2Ports::legacyStateUri + "> \""
                                    + settings.stateText() + "\"\n\t] .\n");
}
}

// A user's report: values set while the transport stood took over from a preset loaded after
// them. Here COMPRESS 24 SLOW stands in Qtractor's controls (the session holds it, and the
// plug-in has not run since), then a preset of an earlier version (COMPRESS 36 AUTO, a state
// block and no port values) is loaded from the plug-in's menu: the export sounds as the preset.
TEST_F (QtractorTest, APresetLoadedAfterAStoppedEditIsWhatPlays)
{
    PluginSettings edit, preset;
    edit.compress = 24.0f;
    edit.timing = 1;
    preset.compress = 36.0f;
    preset.timing = 2;
    ASSERT_TRUE (writeLegacyPreset (lv2Folder.getChildFile ("zolqjr-legacy-preset.lv2"), "Legacy", preset));

    QtractorHost::Session session;
    session.clip = toneClip (2, true);
    session.pluginUri = Lv2Ports::stereoUri;
    session.pluginLabel = "ZOLQjr";
    session.parameters = portValues (edit);

    QtractorHost qtractor (home.path(), lv2Folder);
    ASSERT_TRUE (qtractor.open (session)) << qtractor.log();
    ASSERT_TRUE (qtractor.loadPreset ("Legacy")) << qtractor.log();
    const auto audio = qtractor.exportAudio();
    ASSERT_EQ (audio.getNumSamples(), session.clip.getNumSamples()) << qtractor.log();

    const auto expected = reference (session.clip, preset);
    const auto edited = reference (session.clip, edit);
    ASSERT_EQ (expected.getNumSamples(), session.clip.getNumSamples());
    EXPECT_LT (largestDifference (audio, expected), sameRender);
    EXPECT_GT (largestDifference (audio, edited), otherRender);
    EXPECT_NEAR (endLevelDb (audio, 0), endLevelDb (expected, 0), 0.1);
}

namespace
{
// The CLAP's parameters as Qtractor keeps them in a session: by index, each with its name.
std::map<int, std::pair<std::string, float>> clapValues (const PluginSettings& settings)
{
    return { { 0, { "Compress", settings.compress } }, { 1, { "Makeup", settings.makeup } }, { 2, { "Timing", (float) settings.timing } }, { 3, { "VuMode", (float) settings.vuMode } }, { 4, { "Bypass", settings.bypass ? 1.0f : 0.0f } } };
}

// The CLAP's state block with these settings (normalised values, as the VST3 keeps them).
std::vector<uint8_t> clapState (const PluginSettings& settings)
{
    return StateBlock::write ({ { "Compress", settings.compress / 48.0f }, { "Makeup", (settings.makeup + 12.0f) / 48.0f }, { "Timing", settings.timing / 2.0f }, { "VuMode", (float) settings.vuMode }, { "Bypass", settings.bypass ? 1.0f : 0.0f } });
}

// The value Qtractor saved for the plug-in's parameter of this index (an LV2's port, a CLAP's
// parameter), or NaN.
float savedValue (const juce::File& session, int index)
{
    const auto xml = juce::parseXML (session);
    auto* tracks = xml != nullptr ? xml->getChildByName ("tracks") : nullptr;
    auto* track = tracks != nullptr ? tracks->getChildByName ("track") : nullptr;
    auto* plugins = track != nullptr ? track->getChildByName ("plugins") : nullptr;
    auto* plugin = plugins != nullptr ? plugins->getChildByName ("plugin") : nullptr;
    auto* params = plugin != nullptr ? plugin->getChildByName ("params") : nullptr;
    if (params != nullptr)
        for (auto* param : params->getChildIterator())
            if (param->getIntAttribute ("index", -1) == index)
                return param->getAllSubText().getFloatValue();
    return std::nanf ("");
}
}

// The CLAP in a session Qtractor opens: it plays with the session's values as zolqjr-render
// does (Qtractor 0.9.31 gives a CLAP the values of a session's state config, not of its params
// list, so the session holds both as Qtractor saves them); its window opens at its standard size (the screenshot is kept in the build's
// test-artefacts folder) and a click on POWER reaches Qtractor (on and off again, which marks
// the session changed); the saved session keeps the values and the plug-in's state, and the
// reopened session plays as before. Qtractor's menus are worked by keys, its plug-in window by
// the mouse, all through xdotool on Qtractor's private display.
TEST_F (QtractorTest, ClapPlaysAndKeepsItsValuesAfterSaveAndReopen)
{
    PluginSettings settings, uncompressed;
    settings.compress = 24.0f;
    settings.makeup = 3.0f;
    settings.timing = 2;
    settings.vuMode = 1;
    uncompressed = settings;
    uncompressed.compress = 0.0f;

    QtractorHost::Session session;
    session.clip = toneClip (2, true);
    session.pluginType = "CLAP";
    session.pluginUri = ZOLQJR_CLAP_MODULE;
    session.pluginLabel = "ZOLQjr";
    session.parameters = clapValues (settings);
    session.stringConfigs["state"] = QtractorHost::clapStateConfig (clapState (settings));
    const auto expected = reference (session.clip, settings);
    const auto different = reference (session.clip, uncompressed);
    ASSERT_EQ (expected.getNumSamples(), session.clip.getNumSamples());

    QtractorHost qtractor (home.path(), lv2Folder);
    ASSERT_TRUE (qtractor.open (session)) << qtractor.log();
    const auto played = qtractor.exportAudio();
    ASSERT_EQ (played.getNumSamples(), session.clip.getNumSamples()) << qtractor.log();
    EXPECT_LT (largestDifference (played, expected), sameRender);
    EXPECT_GT (largestDifference (played, different), otherRender);

    const auto artefacts = juce::File (ZOLQJR_TEST_ARTEFACTS);
    ASSERT_TRUE (artefacts.createDirectory());
    const auto screenshot = artefacts.getChildFile ("qtractor-clap-window.png");
    screenshot.deleteFile();
    const auto window = qtractor.openPluginWindow (721, 296, screenshot);
    ASSERT_TRUE (window.isNotEmpty()) << qtractor.log();
    EXPECT_TRUE (screenshot.existsAsFile());
    for (int click = 0; click < 2; ++click)
    {
        qtractor.clickInWindow (window, 610 + 73 / 2, 211 + 76 / 2);
        juce::Thread::sleep (500);
    }
    ASSERT_TRUE (qtractor.save()) << qtractor.log();
    const auto saved = qtractor.savedSession().loadFileAsString();
    EXPECT_TRUE (saved.contains ("<config key=\"state\">")) << saved;
    for (const auto& [index, parameter] : clapValues (settings))
        EXPECT_NEAR (savedValue (qtractor.savedSession(), index), parameter.second, 1e-4) << parameter.first;

    ASSERT_TRUE (qtractor.reopen()) << qtractor.log();
    const auto replayed = qtractor.exportAudio();
    ASSERT_EQ (replayed.getNumSamples(), session.clip.getNumSamples()) << qtractor.log();
    EXPECT_LT (largestDifference (replayed, expected), sameRender);
    EXPECT_NEAR (endLevelDb (replayed, 0), endLevelDb (expected, 0), 0.1);
}

// On a mono track Qtractor feeds the CLAP (whose ports are stereo) the track on the left and
// silence on the right, as it feeds the stereo LV2: it compresses as zolqjr-render does such a
// stereo file, not as its mono mode.
TEST_F (QtractorTest, ClapOnAMonoTrackIsFedTheTrackOnTheLeft)
{
    PluginSettings settings;
    settings.compress = 24.0f;
    QtractorHost::Session session;
    session.clip = toneClip (1, false);
    session.pluginType = "CLAP";
    session.pluginUri = ZOLQJR_CLAP_MODULE;
    session.pluginLabel = "ZOLQjr";
    session.parameters = clapValues (settings);
    session.stringConfigs["state"] = QtractorHost::clapStateConfig (clapState (settings));

    const auto audio = exported (session);
    ASSERT_EQ (audio.getNumChannels(), 1);
    ASSERT_EQ (audio.getNumSamples(), session.clip.getNumSamples());
    const auto leftOnly = reference (toneClip (2, false), settings);
    const auto mono = reference (session.clip, settings);
    EXPECT_LT (largestDifference (audio, leftOnly), sameRender);
    EXPECT_GT (largestDifference (audio, mono), otherRender);
}

// The LV2 in Qtractor on a desktop with a window manager, its window worked round after round
// as a person works it: opened from the track's plug-in list, knobs dragged and double-clicked,
// values typed into both read-outs, Qtractor's main window clicked and a value typed again,
// the window closed. Then the saved session holds the values typed last, Qtractor lives, and
// its export is what zolqjr-render makes with those values.
TEST_F (QtractorTest, Lv2WindowWorkedRoundAfterRoundThenPlaysTheTypedValues)
{
    if (! PrivateDesktop::isInstalled())
        GTEST_SKIP() << "Xvfb, openbox, xdotool, x11-utils or ImageMagick is not installed";

    PluginSettings typed;
    typed.compress = 24.0f;
    typed.makeup = 6.0f;
    QtractorHost::Session session;
    session.clip = toneClip (2, true);
    session.pluginUri = Lv2Ports::stereoUri;
    session.pluginLabel = "ZOLQjr";
    session.parameters = portValues (PluginSettings {});

    PrivateDesktop desktop (home.path());
    ASSERT_TRUE (desktop.isReady()) << desktop.log();
    QtractorHost qtractor (home.path(), lv2Folder);
    qtractor.useDisplay (desktop.environment());
    ASSERT_TRUE (qtractor.open (session)) << qtractor.log();

    EditorDriver editor (desktop, [&] { return qtractor.isRunning(); });
    const auto screenshot = home.path().getChildFile ("window.png");
    for (int round = 0; round < EditorDriver::rounds(); ++round)
    {
        const auto window = qtractor.openPluginWindow (EditorDriver::width, EditorDriver::height, screenshot);
        ASSERT_TRUE (window.isNotEmpty()) << "round " << round << "\n"
                                          << qtractor.log();
        const auto area = desktop.geometry (window);
        ASSERT_TRUE (area.has_value());
        const PrivateDesktop::Point corner { area->x, area->y };
        editor.keyboardGoesTo (*area);

        auto worked = editor.workRound (corner, round, typed.compress, typed.makeup);
        ASSERT_TRUE (worked.isEmpty()) << "round " << round << ": " << worked << "\n"
                                       << qtractor.log();
        // Away to Qtractor's main window (raised over the plug-in's) and back.
        ASSERT_TRUE (qtractor.activateMainWindow());
        ASSERT_TRUE (desktop.xdotool ({ "windowactivate", "--sync", window.toStdString() }));
        worked = editor.typeInto (corner, EditorDriver::compressReadout, typed.compress);
        ASSERT_TRUE (worked.isEmpty()) << "round " << round << ", back from the main window: " << worked;

        ASSERT_TRUE (desktop.xdotool ({ "windowactivate", "--sync", window.toStdString(), "key", "alt+F4" }));
        ASSERT_TRUE (waitUntil ([&] { return ! desktop.windowTitled ("ZOLQjr").has_value(); }, std::chrono::milliseconds (50)))
            << "round " << round << ": the window stays open";
    }

    RecordProperty ("clicks_made_again", editor.lostClicks());
    std::cout << "Clicks on a read-out made again: " << editor.lostClicks() << std::endl;
    ASSERT_TRUE (qtractor.save()) << qtractor.log();
    const auto ports = portValues (typed);
    for (const auto port : { Lv2Ports::compress, Lv2Ports::makeup })
        EXPECT_NEAR (savedValue (qtractor.savedSession(), (int) port), ports.at ((int) port).second, 1e-4)
            << ports.at ((int) port).first;

    const auto played = qtractor.exportAudio();
    ASSERT_EQ (played.getNumSamples(), session.clip.getNumSamples()) << qtractor.log();
    EXPECT_EQ (damagedSamples (played), 0);
    EXPECT_LT (largestDifference (played, reference (session.clip, typed)), sameRender);
}
