// Ardour 7.3's GUI (Debian's `ardour`) on a private display with a window manager and a private
// dummy JACK server: the VST3 on a stereo track and the mono LV2 on a mono track, their windows
// worked with xdotool round after round (values typed into the read-outs, knobs dragged and
// double-clicked, Ardour's generic view and back, closed), then the session saved from the GUI,
// Ardour quit, and each track exported from the saved session by Ardour's headless tool. Ardour
// must live and end cleanly, and the stems must match zolqjr-render with the values typed last.

#include "lv2/Lv2Ports.h"
#include "tests/e2e/ArdourSession.h"
#include "tests/common/TempHome.h"
#include "tests/common/WaitUntil.h"
#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/EditorDriver.h"
#include "tests/e2e/ExternalProgram.h"
#include "tests/e2e/PrivateDesktop.h"
#include "tests/e2e/PluginSettings.h"
#include "tests/e2e/ReferenceRender.h"
#include "tools/common/WavFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <optional>

namespace
{
using namespace std::chrono_literals;

constexpr double sampleRate = 48000.0;
// The plug-in's slow drift after its unknown time in the host, as in the headless Ardour tests.
constexpr float sameRender = 5e-3f;

using Point = PrivateDesktop::Point;
using Rectangle = PrivateDesktop::Rectangle;

// One of the session's plug-ins: where Ardour 7.3's mixer (its strips in their standard width,
// the main window 1348 x 713) shows its entry, from the corner of Ardour's main window, and what
// the test types into it.
struct Insert
{
    const char* title; // the start of its window's title
    Point entry;
    PluginSettings typed;
    const char* exportName; // its track
};

PluginSettings settings (float compress, float makeup)
{
    PluginSettings s;
    s.compress = compress;
    s.makeup = makeup;
    return s;
}

const Insert inserts[] = {
    { "Stereo: ZOLQjr (by Quillmoor)", { 330, 206 }, settings (24.0f, 6.0f), "Stereo" },
    { "Mono: ZOLQjr Mono (by Quillmoor)", { 441, 206 }, settings (30.0f, 3.0f), "Mono" },
};

// Bursts of two tones at four levels, so that the compressor works and lets go.
juce::AudioBuffer<float> programme (int channels)
{
    const int length = (int) (4.0 * sampleRate);
    juce::AudioBuffer<float> audio (channels, length);
    const float levels[] = { 0.05f, 0.5f, 0.2f, 0.8f };
    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < length; ++i)
        {
            const auto t = i / sampleRate;
            const auto frequency = channel == 0 ? 220.0 : 330.0;
            audio.setSample (channel, i,
                             levels[(i * 4) / length] * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * t));
        }
    return audio;
}

// What Ardour 7.3's GUI needs to open a session straight away: no first-run wizard, no
// announcements, the JACK backend started without asking.
void writeConfiguration (const juce::File& home)
{
    const auto config = home.getChildFile (".config/ardour7");
    config.createDirectory();
    config.getChildFile (".a7").replaceWithText ({});
    config.getChildFile ("instant.xml").replaceWithText ("<instant><no-memory-warning/></instant>\n");
    config.getChildFile ("config").replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="check-announcements" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="JACK" driver="" device="" input-device="" output-device="" sample-rate="48000" buffer-size="512" n-periods="2" input-latency="0" output-latency="0" input-channels="0" output-channels="0" active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
)");
}

// The session was made on Ardour's Dummy backend; the GUI runs on JACK and would ask about it.
bool forgetEngine (const juce::File& sessionFile)
{
    auto session = juce::XmlDocument::parse (sessionFile);
    if (session == nullptr)
        return false;
    if (auto* hints = session->getChildByName ("EngineHints"))
        session->removeChildElement (hints, true);
    return session->writeTo (sessionFile);
}

class ArdourGuiSoakTest : public ::testing::Test
{
protected:
    TempHome home;
    juce::File folder = home.path();
    ArdourSession session { folder, ArdourSession::Format::vst3 };
    ExternalProgram::Environment environment;
    std::unique_ptr<PrivateDesktop> desktop;
    std::unique_ptr<ExternalProgram> ardour;
    std::unique_ptr<DummyJackServer> jack;
    std::unique_ptr<EditorDriver> editor;
    Rectangle mainWindow;
    juce::String mainWindowId;

    void SetUp() override
    {
        if (juce::String (ZOLQJR_ARDOUR_GUI).isEmpty() || ! PrivateDesktop::isInstalled())
            GTEST_SKIP() << "Ardour's GUI, Xvfb, openbox, xdotool, x11-utils or ImageMagick is not installed";
    }

    void TearDown() override
    {
        if (HasFailure() && desktop != nullptr)
            desktop->screenshot (folder.getChildFile ("screen.png"));

        // Ardour first, then its JACK server: a server whose client died unannounced is slow to stop.
        ardour.reset();
        jack.reset();
        desktop.reset();

        // The logs, the session and the exports, for a look at what failed.
        if (HasFailure())
        {
            const auto kept = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("zolqjr-ardour-gui-failed-" + juce::Uuid().toString());
            folder.copyDirectoryTo (kept);
            std::cout << "Kept in " << kept.getFullPathName() << std::endl;
        }
    }

    bool ardourLives()
    {
        return ardour != nullptr && ardour->isRunning() && ! ardour->logText().contains ("Ardour ended:");
    }

    // The area inside a plug-in window that embeds the plug-in's own window (Ardour's generic
    // view has none as large).
    std::optional<Rectangle> embeddedArea (const juce::String& window)
    {
        return desktop->largestChildOf (window, EditorDriver::width - 100, EditorDriver::height - 40);
    }

    Point onMainWindow (Point p) const { return { mainWindow.x + p.x, mainWindow.y + p.y }; }

    // Opens a plug-in's window from its mixer entry (its own view or Ardour's generic one) and
    // waits until it shows; the area the plug-in's window fills, when it is its own view. A
    // click that Ardour was too busy to take (still starting up, on a loaded machine) is made
    // again, the mixer shown first, up to the usual cap.
    std::optional<Rectangle> openWindow (const Insert& insert, bool generic)
    {
        std::optional<Rectangle> area;
        auto shown = [&] {
            const auto window = desktop->windowTitled (insert.title);
            area = window ? embeddedArea (*window) : std::nullopt;
            return window && (generic ? ! area : area.has_value());
        };
        for (int attempt = 0; attempt < 8 && ardourLives(); ++attempt)
        {
            if (attempt > 0 && ! desktop->windowTitled (insert.title) && ! showMixer())
                return std::nullopt;
            if (! desktop->click (onMainWindow (insert.entry), 2, generic))
                return std::nullopt;
            if (waitUntil ([&] { return ! ardourLives() || shown(); }, 50ms, 15s) && ardourLives())
            {
                // Away from the mixer's strips, which the next double-click needs. xdotool's
                // search fails now and then while another window goes away: it is asked again.
                std::optional<juce::String> window;
                if (! waitUntil ([&] { return ! ardourLives() || (window = desktop->windowTitled (insert.title)); }, 50ms,
                                 std::chrono::seconds (30))
                    || ! ardourLives() || ! desktop->xdotool ({ "windowmove", "--sync", window->toStdString(), "700", "700" })
                    || ! waitUntil ([&] { return ! ardourLives() || (shown() && (generic || area->x >= 700)); }, 50ms))
                    return std::nullopt;
                return generic ? std::optional<Rectangle> (Rectangle {}) : area;
            }
        }
        return std::nullopt;
    }

    // Ardour's mixer, in its main window (its shortcut; a click on its button there does not
    // take when the window manager has held the click back to focus the window).
    bool showMixer() { return desktop->xdotool ({ "windowactivate", "--sync", mainWindowId.toStdString(), "key", "alt+m" }); }

    void closeWindow (const Insert& insert)
    {
        // xdotool's search fails now and then while another window goes away: asked again.
        std::optional<juce::String> window;
        ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || (window = desktop->windowTitled (insert.title)); }, 50ms,
                                std::chrono::seconds (30)))
            << "no window to close for " << insert.title;
        ASSERT_TRUE (ardourLives());
        ASSERT_TRUE (desktop->xdotool ({ "windowactivate", "--sync", window->toStdString(), "key", "alt+F4" }));
        ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || ! desktop->windowTitled (insert.title); }, 50ms));
    }

    void workWindow (const Insert& insert, int round)
    {
        auto area = openWindow (insert, false);
        ASSERT_TRUE (area.has_value()) << "no window for " << insert.title << "\n"
                                       << ardourLog();

        // Knobs away from the values typed last, a reset, then the values typed in.
        editor->keyboardGoesTo (*area);
        const auto worked = editor->workRound ({ area->x, area->y }, round, insert.typed.compress, insert.typed.makeup);
        ASSERT_TRUE (worked.isEmpty()) << worked;

        // Ardour's generic view replaces the plug-in's window, and back.
        ASSERT_TRUE (openWindow (insert, true).has_value()) << "no generic view for " << insert.title;
        area = openWindow (insert, false);
        ASSERT_TRUE (area.has_value()) << "no window again for " << insert.title;
        closeWindow (insert);
    }

    juce::String ardourLog() const { return folder.getChildFile ("ardour-gui.log").loadFileAsString().getLastCharacters (4000); }
};

TEST_F (ArdourGuiSoakTest, WindowsWorkedRoundAfterRoundThenTheSavedSessionExportsTheTypedValues)
{
    environment = session.toolEnvironment();

    // A display of its own (for the headless tools too, which would use any other) and a window manager.
    desktop = std::make_unique<PrivateDesktop> (folder);
    ASSERT_TRUE (desktop->isReady()) << desktop->log();
    environment.insert (desktop->environment().begin(), desktop->environment().end());
    editor = std::make_unique<EditorDriver> (*desktop, [this] { return ardourLives(); });

    // The session, made headless; the VST3 is scanned first, as Ardour's own tools do not scan.
    ASSERT_TRUE (session.runTool ({ ZOLQJR_ARDOUR_VST3_SCANNER, "-f", ZOLQJR_VST3_BUNDLE },
                                  { { "LD_LIBRARY_PATH", ZOLQJR_ARDOUR_LIBRARIES } }))
        << session.lastLog();
    ASSERT_TRUE (session.runTool ({ ZOLQJR_ARDOUR_LUA, ZOLQJR_ARDOUR_GUI_SCRIPTS "/create-session.lua" },
                                  { { "ZOLQJR_LV2_MONO_URI", Lv2Ports::monoUri } }))
        << session.lastLog();
    const auto stereo = programme (2);
    juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
    mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());
    ASSERT_TRUE (session.addImportedAudio ({ { "Stereo", stereo }, { "Mono", mono } }));
    ASSERT_TRUE (forgetEngine (session.sessionFile()));
    writeConfiguration (folder.getChildFile ("home"));

    // A JACK server of its own.
    jack = std::make_unique<DummyJackServer> (folder);
    ASSERT_TRUE (jack->isReady()) << jack->logText();

    auto guiEnvironment = environment;
    for (const auto& [name, value] : jack->environment())
        guiEnvironment[name] = value;
    // The shell notes how Ardour ended in its log: a crash shows as the signal's number + 128.
    // ZOLQJR_ARDOUR_GUI_LAUNCHER, for a run under a checker, goes before Ardour (valgrind with
    // --trace-children=yes: Debian's ardour is a script that starts the program).
    std::vector<std::string> command { "/bin/sh", "-c", "\"$0\" \"$@\"; echo \"Ardour ended: $?\"" };
    for (const auto& word : juce::StringArray::fromTokens (
             juce::SystemStats::getEnvironmentVariable ("ZOLQJR_ARDOUR_GUI_LAUNCHER", {}), " ", "\""))
        if (word.isNotEmpty())
            command.push_back (word.toStdString());
    command.insert (command.end(), { ZOLQJR_ARDOUR_GUI, "--no-announcements", "--no-splash",
                                     session.sessionFile().getFullPathName().toStdString() });
    ardour = std::make_unique<ExternalProgram> (command, guiEnvironment, folder.getChildFile ("ardour-gui.log"));

    const auto title = session.sessionFile().getFileNameWithoutExtension() + " - Ardour";
    std::optional<juce::String> main;
    ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || (main = desktop->windowTitled (title)); }, 100ms, 180s))
        << ardourLog();
    ASSERT_TRUE (ardourLives()) << ardourLog();
    // The mixer's panes share out the main window's width: at this size its strips' entries
    // are where the test clicks.
    ASSERT_TRUE (desktop->xdotool ({ "windowsize", "--sync", main->toStdString(), "1348", "713" }));
    const auto mainGeometry = desktop->geometry (*main);
    ASSERT_TRUE (mainGeometry.has_value());
    mainWindow = *mainGeometry;
    mainWindowId = *main;
    ASSERT_TRUE (showMixer());

    for (int round = 0; round < EditorDriver::rounds(); ++round)
        for (const auto& insert : inserts)
        {
            workWindow (insert, round);
            if (HasFatalFailure())
                FAIL() << "round " << round << ", " << insert.title << "\n"
                       << ardourLog();
        }

    RecordProperty ("clicks_made_again", editor->lostClicks());
    std::cout << "Clicks on a read-out made again: " << editor->lostClicks() << std::endl;
    // The window manager's and Ardour's focus requests for a click come after the plug-in's
    // window has handled it; the edit box the click opens must keep the keyboard all the same.
    EXPECT_EQ (editor->lostClicks(), 0);
    // Saved from the GUI (its shortcut), then quit: a saved session quits without asking.
    const auto saved = session.sessionFile().getLastModificationTime();
    ASSERT_TRUE (desktop->xdotool ({ "windowactivate", "--sync", mainWindowId.toStdString(), "key", "ctrl+s" }));
    ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || session.sessionFile().getLastModificationTime() > saved; },
                            100ms, 60s))
        << "Ardour never saved the session\n"
        << ardourLog();
    ASSERT_TRUE (desktop->xdotool ({ "windowactivate", "--sync", mainWindowId.toStdString(), "key", "ctrl+q" }));
    ASSERT_TRUE (waitUntil ([&] { return ! ardour->isRunning(); }, 100ms, 120s)) << "Ardour never quit\n"
                                                                                 << ardourLog();
    EXPECT_TRUE (ardour->logText().contains ("Ardour ended: 0")) << ardourLog();
    for (const auto* sign : { "corrupted", "invalid pointer", "double free", "Aborted", "Segmentation", "assertion" })
        EXPECT_FALSE (ardour->logText().containsIgnoreCase (sign)) << sign << "\n"
                                                                   << ardourLog();

    // Ardour 7.3's export of a mono track at times dies as it ends, freeing its format and
    // channel objects twice: seen with the track holding no plug-in, or only Ardour's own
    // compressor, just as often, and never with the stereo track. A run that dies is run again.
    auto exportOf = [this] (const juce::String& track) {
        juce::AudioBuffer<float> exported;
        for (int attempt = 0; attempt < 8 && exported.getNumChannels() == 0; ++attempt)
            exported = session.exportMix (track);
        return exported;
    };

    for (const auto& insert : inserts)
    {
        const auto isMono = juce::String (insert.exportName) == "Mono";
        const auto exported = exportOf (insert.exportName);
        ASSERT_EQ (exported.getNumChannels(), 2) << insert.exportName << "\n"
                                                 << session.lastLog();
        ASSERT_EQ (exported.getNumSamples(), stereo.getNumSamples());

        EXPECT_EQ (damagedSamples (exported), 0) << insert.exportName;

        // The mono track is panned hard left: the left channel is its output, the right silent.
        const auto reference = renderedByTool (isMono ? mono : stereo, sampleRate, insert.typed, folder);
        ASSERT_EQ (reference.getNumSamples(), stereo.getNumSamples());
        EXPECT_LT (largestDifference (exported, reference), sameRender) << insert.exportName;
        if (isMono)
        {
            EXPECT_EQ (exported.getMagnitude (1, 0, exported.getNumSamples()), 0.0f);
        }

        // A render with the values the drags left would differ far more.
        auto other = insert.typed;
        other.compress = 0.0f;
        EXPECT_GT (largestDifference (exported, renderedByTool (isMono ? mono : stereo, sampleRate, other, folder)),
                   10 * sameRender);
    }
}
} // namespace
