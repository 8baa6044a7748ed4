// Ardour 7.3's GUI (Debian's `ardour`) on a private display with a window manager and a private
// dummy JACK server: the VST3 on a stereo track and the mono LV2 on a mono track, their windows
// worked with xdotool round after round (values typed into the read-outs, knobs dragged and
// double-clicked, Ardour's generic view and back, closed), then the session exported by Ardour
// itself. The export must match zolqjr-render with the values typed last, and Ardour must live.

#include "lv2/Lv2Ports.h"
#include "tests/common/TempHome.h"
#include "tests/common/WaitUntil.h"
#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/ExternalProgram.h"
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
constexpr const char* sessionName = "soak";
// The plug-in's slow drift after its unknown time in the host, as in the headless Ardour tests.
constexpr float sameRender = 5e-3f;

int rounds()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("ZOLQJR_ARDOUR_GUI_ROUNDS", "20");
    return juce::jmax (1, text.getIntValue());
}

struct Point
{
    int x, y;
};

// The Editor's controls at its standard size, from the corner of the area that embeds it.
constexpr Point compressKnob { 144, 126 }, makeupKnob { 576, 126 };
constexpr Point compressReadout { 144, 200 }, makeupReadout { 576, 200 };

struct Rectangle
{
    int x = 0, y = 0, width = 0, height = 0;
    bool contains (const Rectangle& other) const
    {
        return other.x >= x && other.y >= y && other.x + other.width <= x + width
               && other.y + other.height <= y + height;
    }
};

// One of the session's plug-ins: where Ardour 7.3's mixer (its strips in their standard width,
// the main window 1348 x 713) shows its entry, from the corner of Ardour's main window, and what
// the test types into it.
struct Insert
{
    const char* title; // the start of its window's title
    Point entry;
    PluginSettings typed;
    const char* exportName;
};

PluginSettings settings (float compress, float makeup)
{
    PluginSettings s;
    s.compress = compress;
    s.makeup = makeup;
    return s;
}

const Insert inserts[] = {
    { "Stereo: ZOLQjr (by Quillmoor)", { 330, 206 }, settings (24.0f, 6.0f), "stereo" },
    { "Mono: ZOLQjr Mono (by Quillmoor)", { 441, 206 }, settings (30.0f, 3.0f), "mono" },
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

juce::String fileText (const char* path)
{
    return juce::File (path).loadFileAsString();
}

// What Ardour 7.3's GUI needs to open a session straight away: no first-run wizard, no
// announcements, the JACK backend started without asking, the export preset, and the hook.
void writeConfiguration (const juce::File& home, const juce::MemoryBlock& hookState)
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

    const auto exportFolder = config.getChildFile ("export");
    exportFolder.createDirectory();
    for (const auto& file : juce::File (ZOLQJR_ARDOUR_SCRIPTS "/export").findChildFiles (juce::File::findFiles, false))
        file.copyFileTo (exportFolder.getChildFile (file.getFileName()));

    // Ardour 7.3 numbers its hook signals in this order (its luasignal_syms.h, and the names in
    // its binary): RegionsPropertyChanged 44, LuaTimerS 45, LuaTimerDS 46. The hook takes the
    // three, so that either timer calls it even if one number is off; any call only looks for
    // the trigger file.
    const juce::String signals = "111" + juce::String::repeatedString ("0", 44);
    // The state holds Lua bytecode: bytes, not text.
    const auto encoded = juce::Base64::toBase64 (hookState.getData(), hookState.getSize());
    config.getChildFile ("ui_scripts")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<UIScripts>\n  <ActionScript/>\n"
                          "  <ActionHooks>\n    <LuaCallback lua=\"Lua 5.3\" id=\"424242\" name=\"ZOLQjr soak export\" signals=\""
                          + signals + "\">" + encoded + "</LuaCallback>\n  </ActionHooks>\n</UIScripts>\n");
}

// Puts the audio into the saved session as Ardour's import leaves a file: one file per channel,
// a source for each, a whole-file region and a region at the start of each track's playlist.
bool addAudio (const juce::File& sessionFolder, const juce::AudioBuffer<float>& stereo)
{
    const auto sessionFile = sessionFolder.getChildFile (juce::String (sessionName) + ".ardour");
    auto session = juce::XmlDocument::parse (sessionFile);
    if (session == nullptr)
        return false;

    auto* sources = session->getChildByName ("Sources");
    auto* regions = session->getChildByName ("Regions");
    auto* playlists = session->getChildByName ("Playlists");
    auto* locations = session->getChildByName ("Locations");
    auto* tempoMap = session->getChildByName ("TempoMap");
    auto* routes = session->getChildByName ("Routes");
    if (sources == nullptr || regions == nullptr || playlists == nullptr || locations == nullptr || tempoMap == nullptr
        || routes == nullptr)
        return false;

    // The session was made on Ardour's Dummy backend; the GUI runs on JACK and would ask about it.
    if (auto* hints = session->getChildByName ("EngineHints"))
        session->removeChildElement (hints, true);

    auto nextId = session->getStringAttribute ("id-counter").getLargeIntValue();
    auto newId = [&nextId] { return juce::String (nextId++); };
    const auto ticksPerSecond = tempoMap->getStringAttribute ("superclocks-per-second").getLargeIntValue();
    const auto length = "a" + juce::String (stereo.getNumSamples() * ticksPerSecond / (juce::int64) sampleRate);
    const auto audioFiles = sessionFolder.getChildFile ("interchange")
                                .getChildFile (sessionFolder.getFileName())
                                .getChildFile ("audiofiles");

    for (const auto* trackName : { "Stereo", "Mono" })
    {
        juce::XmlElement* playlist = nullptr;
        for (auto* route : routes->getChildIterator())
            if (route->getStringAttribute ("name") == trackName)
                for (auto* candidate : playlists->getChildIterator())
                    if (candidate->getStringAttribute ("orig-track-id") == route->getStringAttribute ("id"))
                        playlist = candidate;
        if (playlist == nullptr)
            return false;

        const int channels = juce::String (trackName) == "Stereo" ? 2 : 1;
        juce::StringArray sourceIds;
        for (int channel = 0; channel < channels; ++channel)
        {
            const auto fileName = juce::String (trackName) + (channels == 1 ? "" : (channel == 0 ? "%L" : "%R")) + ".wav";
            juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
            mono.copyFrom (0, 0, stereo, channel, 0, stereo.getNumSamples());
            if (! WavFile::write (mono, sampleRate, 32, audioFiles.getChildFile (fileName)))
                return false;

            sourceIds.add (newId());
            auto* source = sources->createNewChildElement ("Source");
            source->setAttribute ("name", fileName);
            source->setAttribute ("type", "audio");
            source->setAttribute ("flags", "");
            source->setAttribute ("id", sourceIds[channel]);
            source->setAttribute ("natural-position", "a0");
            source->setAttribute ("captured-for", "");
            source->setAttribute ("channel", "0");
            source->setAttribute ("origin", "");
            source->setAttribute ("gain", "1");
        }

        // The attributes Ardour 7.3 gives a region of an imported file, fades off.
        auto addRegion = [&] (juce::XmlElement& parent, const juce::String& name, bool wholeFile) {
            auto* region = parent.createNewChildElement ("Region");
            const std::pair<const char*, juce::String> attributes[] = {
                { "name", name },
                { "muted", "0" },
                { "opaque", "1" },
                { "locked", "0" },
                { "video-locked", "0" },
                { "automatic", wholeFile ? "1" : "0" },
                { "whole-file", wholeFile ? "1" : "0" },
                { "import", "0" },
                { "external", "0" },
                { "sync-marked", "0" },
                { "left-of-split", "0" },
                { "right-of-split", "0" },
                { "hidden", "0" },
                { "position-locked", "0" },
                { "valid-transients", "0" },
                { "start", "a0" },
                { "length", length + "@a0" },
                { "sync-position", "a0" },
                { "ancestral-start", "a0" },
                { "ancestral-length", "a0@a0" },
                { "stretch", "1" },
                { "shift", "1" },
                { "layering-index", "0" },
                { "tags", "" },
                { "contents", "0" },
                { "envelope-active", "0" },
                { "default-fade-in", "0" },
                { "default-fade-out", "0" },
                { "fade-in-active", "0" },
                { "fade-out-active", "0" },
                { "scale-amplitude", "1" },
                { "id", newId() },
                { "type", "audio" },
                { "first-edit", "nothing" },
                { "channels", juce::String (channels) },
            };
            for (const auto& [attribute, value] : attributes)
                region->setAttribute (attribute, value);
            for (int channel = 0; channel < channels; ++channel)
            {
                region->setAttribute ("source-" + juce::String (channel), sourceIds[channel]);
                region->setAttribute ("master-source-" + juce::String (channel), sourceIds[channel]);
            }
        };
        addRegion (*regions, trackName, true);
        addRegion (*playlist, juce::String (trackName) + ".1", false);
    }

    auto* range = locations->createNewChildElement ("Location");
    const std::pair<const char*, juce::String> attributes[] = {
        { "id", newId() },
        { "name", "session" },
        { "start", "a0" },
        { "end", length },
        { "flags", "IsSessionRange" },
        { "locked", "0" },
        { "timestamp", "0" },
        { "cue", "0" },
    };
    for (const auto& [attribute, value] : attributes)
        range->setAttribute (attribute, value);

    session->setAttribute ("id-counter", juce::String (nextId));
    return session->writeTo (sessionFile);
}

class ArdourGuiSoakTest : public ::testing::Test
{
protected:
    TempHome home;
    juce::File folder = home.path();
    ExternalProgram::Environment environment;
    std::unique_ptr<ExternalProgram> display, windowManager, ardour;
    std::unique_ptr<DummyJackServer> jack;
    Rectangle mainWindow;
    juce::String mainWindowId;

    void SetUp() override
    {
        if (juce::String (ZOLQJR_ARDOUR_GUI).isEmpty() || juce::String (ZOLQJR_XDOTOOL).isEmpty()
            || juce::String (ZOLQJR_OPENBOX).isEmpty() || juce::String (ZOLQJR_XVFB).isEmpty())
            GTEST_SKIP() << "Ardour's GUI, xdotool, xwininfo, openbox or Xvfb is not installed";
    }

    void TearDown() override
    {
        if (HasFailure() && display != nullptr && juce::String (ZOLQJR_IMPORT).isNotEmpty())
            query ({ ZOLQJR_IMPORT, "-window", "root", folder.getChildFile ("screen.png").getFullPathName().toStdString() });

        // Ardour first, then its JACK server: a server whose client died unannounced is slow to stop.
        ardour.reset();
        jack.reset();
        windowManager.reset();
        display.reset();

        // The logs, the session and the exports, for a look at what failed.
        if (HasFailure())
        {
            const auto kept = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                  .getChildFile ("zolqjr-ardour-gui-failed-" + juce::Uuid().toString());
            folder.copyDirectoryTo (kept);
            std::cout << "Kept in " << kept.getFullPathName() << std::endl;
        }
    }

    int run (const std::vector<std::string>& arguments, const ExternalProgram::Environment& extra = {},
             int timeoutMs = 180000)
    {
        auto changes = environment;
        changes.insert (extra.begin(), extra.end());
        return ExternalProgram::run (arguments, changes, folder.getChildFile ("tool.log"), timeoutMs);
    }

    // What an X tool prints, or nothing when it fails.
    std::optional<juce::String> query (const std::vector<std::string>& arguments)
    {
        const auto log = folder.getChildFile ("query.log");
        if (ExternalProgram::run (arguments, environment, log, 60000) != 0)
            return std::nullopt;
        return log.loadFileAsString();
    }

    bool xdotool (std::vector<std::string> arguments)
    {
        arguments.insert (arguments.begin(), ZOLQJR_XDOTOOL);
        return query (arguments).has_value();
    }

    static int number (const juce::String& text, const char* label)
    {
        return text.fromFirstOccurrenceOf (label, false, false).trim().getIntValue();
    }

    std::optional<Rectangle> geometry (const juce::String& window)
    {
        const auto info = query ({ ZOLQJR_XWININFO, "-id", window.toStdString() });
        if (! info)
            return std::nullopt;
        return Rectangle { number (*info, "Absolute upper-left X:"), number (*info, "Absolute upper-left Y:"),
                           number (*info, "Width:"), number (*info, "Height:") };
    }

    // The first visible window whose title starts with this, if any.
    std::optional<juce::String> windowTitled (const juce::String& title)
    {
        juce::String pattern = "^";
        for (const auto c : title)
            pattern << (juce::String ("()[].*+?^$|\\").containsChar (c) ? "\\" : "") << juce::String::charToString (c);
        const auto found = query ({ ZOLQJR_XDOTOOL, "search", "--onlyvisible", "--name", pattern.toStdString() });
        if (! found || found->trim().isEmpty())
            return std::nullopt;
        return juce::StringArray::fromLines (found->trim())[0].trim();
    }

    // The area inside a plug-in window that embeds the plug-in's own window: its largest
    // descendant, when that is as large as the Editor (Ardour's generic view has none).
    std::optional<Rectangle> embeddedArea (const juce::String& window)
    {
        const auto tree = query ({ ZOLQJR_XWININFO, "-tree", "-id", window.toStdString() });
        if (! tree)
            return std::nullopt;
        std::optional<Rectangle> largest;
        for (const auto& line : juce::StringArray::fromLines (*tree))
        {
            // "     0x800015 (has no name): ()  721x296+0+0  +97+346"
            auto tokens = juce::StringArray::fromTokens (line.fromLastOccurrenceOf (")", false, false), " ", "");
            tokens.removeEmptyStrings();
            if (! line.trim().startsWith ("0x") || tokens.size() < 2 || ! tokens[0].containsChar ('x'))
                continue;
            const auto size = juce::StringArray::fromTokens (tokens[0].upToFirstOccurrenceOf ("+", false, false), "x", "");
            // "+97+346" (a position off the screen's corner reads "+-1+-1")
            const auto x = tokens[1].substring (1).upToFirstOccurrenceOf ("+", false, false);
            const auto y = tokens[1].substring (1).fromFirstOccurrenceOf ("+", false, false);
            if (size.size() != 2 || x.isEmpty() || y.isEmpty())
                continue;
            const Rectangle r { x.getIntValue(), y.getIntValue(), size[0].getIntValue(), size[1].getIntValue() };
            if (! largest || r.width * r.height > largest->width * largest->height)
                largest = r;
        }
        if (largest && largest->width >= 600 && largest->height >= 250)
            return largest;
        return std::nullopt;
    }

    bool keyboardIsWithin (const Rectangle& area)
    {
        const auto focus = query ({ ZOLQJR_XDOTOOL, "getwindowfocus", "-f" });
        if (! focus)
            return false;
        const auto window = geometry (focus->trim());
        return window && area.contains (*window);
    }

    bool ardourLives()
    {
        return ardour != nullptr && ardour->isRunning() && ! ardour->logText().contains ("Ardour ended:");
    }

    bool click (Point at, int clicks = 1, bool alt = false)
    {
        std::vector<std::string> arguments { "mousemove", "--sync", std::to_string (at.x), std::to_string (at.y) };
        if (alt)
            arguments.insert (arguments.end(), { "keydown", "alt" });
        arguments.insert (arguments.end(), { "click", "--repeat", std::to_string (clicks), "--delay", "80", "1" });
        if (alt)
            arguments.insert (arguments.end(), { "keyup", "alt" });
        return xdotool (arguments);
    }

    bool drag (Point from, int dy)
    {
        std::vector<std::string> arguments { "mousemove", "--sync", std::to_string (from.x), std::to_string (from.y),
                                             "mousedown", "1" };
        for (int step = 1; step <= 5; ++step)
            arguments.insert (arguments.end(), { "sleep", "0.03", "mousemove", std::to_string (from.x),
                                                 std::to_string (from.y + dy * step / 5) });
        arguments.insert (arguments.end(), { "mouseup", "1" });
        return xdotool (arguments);
    }

    static Point inside (const Rectangle& area, Point p) { return { area.x + p.x, area.y + p.y }; }
    Point onMainWindow (Point p) const { return { mainWindow.x + p.x, mainWindow.y + p.y }; }

    // Opens a plug-in's window from its mixer entry (its own view or Ardour's generic one) and
    // waits until it shows; the area the plug-in's window fills, when it is its own view. A
    // click that Ardour was too busy to take (still starting up, on a loaded machine) is made
    // again, the mixer shown first, up to the usual cap.
    std::optional<Rectangle> openWindow (const Insert& insert, bool generic)
    {
        std::optional<Rectangle> area;
        auto shown = [&] {
            const auto window = windowTitled (insert.title);
            area = window ? embeddedArea (*window) : std::nullopt;
            return window && (generic ? ! area : area.has_value());
        };
        for (int attempt = 0; attempt < 8 && ardourLives(); ++attempt)
        {
            if (attempt > 0 && ! windowTitled (insert.title) && ! showMixer())
                return std::nullopt;
            if (! click (onMainWindow (insert.entry), 2, generic))
                return std::nullopt;
            if (waitUntil ([&] { return ! ardourLives() || shown(); }, 50ms, 15s) && ardourLives())
            {
                // Away from the mixer's strips, which the next double-click needs.
                const auto window = windowTitled (insert.title);
                if (! window || ! xdotool ({ "windowmove", "--sync", window->toStdString(), "700", "700" })
                    || ! waitUntil ([&] { return ! ardourLives() || (shown() && (generic || area->x >= 700)); }, 50ms))
                    return std::nullopt;
                return generic ? std::optional<Rectangle> (Rectangle {}) : area;
            }
        }
        return std::nullopt;
    }

    // Ardour's mixer, in its main window (its shortcut; a click on its button there does not
    // take when the window manager has held the click back to focus the window).
    bool showMixer() { return xdotool ({ "windowactivate", "--sync", mainWindowId.toStdString(), "key", "alt+m" }); }

    // Clicks a read-out, types a number and Return, once the window has taken the keyboard.
    void typeInto (const Rectangle& area, Point readout, float value)
    {
        ASSERT_TRUE (click (inside (area, readout)));
        ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || keyboardIsWithin (area); }, 20ms))
            << "the plug-in's window never took the keyboard";
        ASSERT_TRUE (xdotool ({ "type", "--delay", "40", juce::String (value, 1).toStdString(), "key", "Return" }));
        ASSERT_TRUE (ardourLives());
    }

    void closeWindow (const Insert& insert)
    {
        const auto window = windowTitled (insert.title);
        ASSERT_TRUE (window.has_value());
        ASSERT_TRUE (xdotool ({ "windowactivate", "--sync", window->toStdString(), "key", "alt+F4" }));
        ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || ! windowTitled (insert.title); }, 50ms));
    }

    void workWindow (const Insert& insert, int round)
    {
        auto area = openWindow (insert, false);
        ASSERT_TRUE (area.has_value()) << "no window for " << insert.title << "\n"
                                       << ardourLog();

        // Knobs away from the values typed last, a reset, then the values typed in.
        ASSERT_TRUE (drag (inside (*area, compressKnob), -40 - round));
        ASSERT_TRUE (click (inside (*area, makeupKnob), 2));
        ASSERT_TRUE (drag (inside (*area, makeupKnob), 30 + round));
        typeInto (*area, compressReadout, insert.typed.compress);
        if (HasFatalFailure())
            return;
        typeInto (*area, makeupReadout, insert.typed.makeup);
        if (HasFatalFailure())
            return;

        // Ardour's generic view replaces the plug-in's window, and back.
        ASSERT_TRUE (openWindow (insert, true).has_value()) << "no generic view for " << insert.title;
        area = openWindow (insert, false);
        ASSERT_TRUE (area.has_value()) << "no window again for " << insert.title;
        closeWindow (insert);
    }

    juce::String ardourLog() const { return folder.getChildFile ("ardour.log").loadFileAsString().getLastCharacters (4000); }
};

TEST_F (ArdourGuiSoakTest, WindowsWorkedRoundAfterRoundThenTheExportMatchesTheTypedValues)
{
    const auto sessionFolder = folder.getChildFile ("session");
    const auto exportFolder = folder.getChildFile ("export");
    exportFolder.createDirectory();
    const auto userHome = folder.getChildFile ("home");
    userHome.createDirectory();
    environment = {
        { "HOME", userHome.getFullPathName().toStdString() },
        { "LV2_PATH", juce::File (ZOLQJR_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString() },
        { "VST3_PATH", juce::File (ZOLQJR_VST3_BUNDLE).getParentDirectory().getFullPathName().toStdString() },
    };

    // A display of its own (for the headless tools too, which would use any other) and a window manager.
    display = std::make_unique<ExternalProgram> (
        std::vector<std::string> { ZOLQJR_XVFB, "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp" },
        ExternalProgram::Environment {}, folder.getChildFile ("xvfb.log"));
    // Xvfb prints the display number it chose once it accepts clients (among its complaints).
    auto displayNumber = [] (const juce::String& log) {
        for (const auto& line : juce::StringArray::fromLines (log))
            if (line.trim().isNotEmpty() && line.trim().containsOnly ("0123456789"))
                return line.trim();
        return juce::String();
    };
    ASSERT_TRUE (display->waitForLog ([&] (const juce::String& log) { return displayNumber (log).isNotEmpty(); }, 120000))
        << display->logText();
    environment["DISPLAY"] = ":" + displayNumber (display->logText()).toStdString();
    windowManager = std::make_unique<ExternalProgram> (
        std::vector<std::string> { ZOLQJR_OPENBOX, "--config-file", ZOLQJR_ARDOUR_GUI_SCRIPTS "/openbox-rc.xml" },
        environment, folder.getChildFile ("openbox.log"));

    // The session, made headless; the VST3 is scanned first, as Ardour's own tools do not scan.
    ASSERT_EQ (run ({ ZOLQJR_ARDOUR_VST3_SCANNER, "-f", ZOLQJR_VST3_BUNDLE },
                    { { "LD_LIBRARY_PATH", ZOLQJR_ARDOUR_LIBRARIES } }),
               0)
        << folder.getChildFile ("tool.log").loadFileAsString();
    const auto hookState = folder.getChildFile ("hook-state.lua");
    ASSERT_EQ (run ({ ZOLQJR_ARDOUR_LUA, ZOLQJR_ARDOUR_GUI_SCRIPTS "/create-session.lua" },
                    { { "ZOLQJR_SESSION_FOLDER", sessionFolder.getFullPathName().toStdString() },
                      { "ZOLQJR_SESSION_NAME", sessionName },
                      { "ZOLQJR_LV2_MONO_URI", Lv2Ports::monoUri },
                      { "ZOLQJR_HOOK_SCRIPT", ZOLQJR_ARDOUR_GUI_SCRIPTS "/export-hook.lua" },
                      { "ZOLQJR_HOOK_STATE", hookState.getFullPathName().toStdString() } }),
               0)
        << folder.getChildFile ("tool.log").loadFileAsString();
    const auto stereo = programme (2);
    ASSERT_TRUE (addAudio (sessionFolder, stereo));
    juce::MemoryBlock state;
    ASSERT_TRUE (hookState.loadFileAsData (state));
    writeConfiguration (userHome, state);

    // A JACK server of its own.
    jack = std::make_unique<DummyJackServer> (folder);
    ASSERT_TRUE (jack->isReady()) << jack->logText();

    auto guiEnvironment = environment;
    for (const auto& [name, value] : jack->environment())
        guiEnvironment[name] = value;
    const auto trigger = folder.getChildFile ("export-now");
    guiEnvironment["ZOLQJR_EXPORT_TRIGGER"] = trigger.getFullPathName().toStdString();
    guiEnvironment["ZOLQJR_EXPORT_FOLDER"] = exportFolder.getFullPathName().toStdString();
    ardour = std::make_unique<ExternalProgram> (
        // The shell notes how Ardour ended in its log: a crash shows as the signal's number + 128.
        std::vector<std::string> { "/bin/sh", "-c", "\"$0\" \"$@\"; echo \"Ardour ended: $?\"", ZOLQJR_ARDOUR_GUI,
                                   "--no-announcements", "--no-splash",
                                   sessionFolder.getChildFile (juce::String (sessionName) + ".ardour").getFullPathName().toStdString() },
        guiEnvironment, folder.getChildFile ("ardour.log"));

    std::optional<juce::String> main;
    ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || (main = windowTitled (juce::String (sessionName) + " - Ardour")); },
                            100ms, 180s))
        << ardourLog();
    ASSERT_TRUE (ardourLives()) << ardourLog();
    // The mixer's panes share out the main window's width: at this size its strips' entries
    // are where the test clicks.
    ASSERT_TRUE (xdotool ({ "windowsize", "--sync", main->toStdString(), "1348", "713" }));
    const auto mainGeometry = geometry (*main);
    ASSERT_TRUE (mainGeometry.has_value());
    mainWindow = *mainGeometry;
    mainWindowId = *main;
    ASSERT_TRUE (showMixer());

    for (int round = 0; round < rounds(); ++round)
        for (const auto& insert : inserts)
        {
            workWindow (insert, round);
            if (HasFatalFailure())
                FAIL() << "round " << round << ", " << insert.title << "\n"
                       << ardourLog();
        }

    // Ardour's own export, from its GUI thread.
    trigger.replaceWithText ("export\n");
    const auto result = exportFolder.getChildFile ("result");
    ASSERT_TRUE (waitUntil ([&] { return ! ardourLives() || result.existsAsFile(); }, 100ms, 240s))
        << (trigger.existsAsFile() ? "Ardour never ran the export hook\n" : "") << ardourLog();
    ASSERT_TRUE (ardourLives()) << ardourLog();
    EXPECT_EQ (result.loadFileAsString().trim(), "ok") << ardourLog();

    juce::AudioBuffer<float> mono (1, stereo.getNumSamples());
    mono.copyFrom (0, 0, stereo, 0, 0, stereo.getNumSamples());
    for (const auto& insert : inserts)
    {
        const auto isMono = juce::String (insert.exportName) == "mono";
        juce::AudioBuffer<float> exported;
        double rate = 0.0;
        ASSERT_TRUE (WavFile::read (exportFolder.getChildFile (juce::String (insert.exportName) + ".wav"), exported, rate))
            << insert.exportName << "\n"
            << ardourLog();
        ASSERT_EQ (exported.getNumChannels(), 2);
        ASSERT_EQ (exported.getNumSamples(), stereo.getNumSamples());

        int strays = 0;
        for (int channel = 0; channel < exported.getNumChannels(); ++channel)
            for (int i = 0; i < exported.getNumSamples(); ++i)
            {
                const auto sample = exported.getSample (channel, i);
                ASSERT_TRUE (std::isfinite (sample)) << insert.exportName << " channel " << channel << " sample " << i;
                strays += std::abs (sample) >= 1.0f ? 1 : 0;
            }
        EXPECT_EQ (strays, 0) << insert.exportName << ": full-scale samples";

        // The mono track is panned hard left: the left channel is its output, the right silent.
        const auto reference = renderedByTool (isMono ? mono : stereo, sampleRate, insert.typed, folder);
        ASSERT_EQ (reference.getNumSamples(), stereo.getNumSamples());
        EXPECT_LT (largestDifference (exported, reference), sameRender) << insert.exportName;
        if (isMono)
            EXPECT_EQ (exported.getMagnitude (1, 0, exported.getNumSamples()), 0.0f);

        // A render with the values the drags left would differ far more.
        auto other = insert.typed;
        other.compress = 0.0f;
        EXPECT_GT (largestDifference (exported, renderedByTool (isMono ? mono : stereo, sampleRate, other, folder)),
                   10 * sameRender);
    }

    const auto log = folder.getChildFile ("ardour.log").loadFileAsString();
    for (const auto* sign : { "corrupted", "invalid pointer", "double free", "Aborted", "Segmentation", "assertion" })
        EXPECT_FALSE (log.containsIgnoreCase (sign)) << sign << "\n"
                                                     << ardourLog();
}
} // namespace
