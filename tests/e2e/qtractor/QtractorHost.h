#pragma once

#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/ExternalProgram.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

// Qtractor 0.9.31 on a private display and a private dummy JACK server, with a fresh
// configuration in its own home folder, driven as a user drives it: it opens a session file and
// exports it with Track > Export Tracks > Audio, through keys sent with xdotool. Without
// /dev/snd it runs with an idle stand-in for the ALSA sequencer preloaded.
class QtractorHost
{
public:
    static constexpr double sampleRate = DummyJackServer::sampleRate;

    // A session of one audio track on a Master bus of the clip's channel count, playing the clip
    // from the start through one plug-in (an LV2 by its URI, or a CLAP by its module's path),
    // with parameter values by index as Qtractor saves them (the LV2's port index or the CLAP's
    // parameter index, the name beside each), and configs by key: an LV2's state properties
    // (atom strings), or a CLAP's state under "state", the text Qtractor makes of it
    // (clapStateConfig).
    struct Session
    {
        juce::AudioBuffer<float> clip;
        std::string pluginType = "LV2";
        std::string pluginUri, pluginLabel;
        std::map<int, std::pair<std::string, float>> parameters;
        std::map<std::string, std::string> stringConfigs;
    };

    // A CLAP's state as Qtractor keeps it in a session: Qt's compressed form (the length, big
    // endian, and a zlib stream) in base64.
    static std::string clapStateConfig (const std::vector<uint8_t>& state);

    // Qtractor and xdotool installed: the tests skip without them.
    static bool isInstalled();

    // Files in folder (which must exist); LV2 plug-ins from the bundles in lv2Folder.
    QtractorHost (const juce::File& folder, const juce::File& lv2Folder);
    ~QtractorHost();

    // Runs Qtractor on this display (a desktop with a window manager) instead of one of its own.
    void useDisplay (const ExternalProgram::Environment& desktop) { sharedDisplay = desktop; }

    // Starts the server and Qtractor on the session, and waits until the session is open; false
    // (with the reason in log()) when either fails.
    bool open (const Session& session);

    // Ends Qtractor and starts it again on the session file as it was last saved.
    bool reopen();

    // Opens the plug-in's own window by a double click on its entry in the track's plug-in list
    // and keeps a screenshot of it: the window, or an empty string when it does not appear at
    // the given size.
    juce::String openPluginWindow (int width, int height, const juce::File& screenshot);
    bool isRunning() { return qtractor != nullptr && qtractor->isRunning(); }
    // Gives Qtractor's main window the focus, as a click on it does.
    bool activateMainWindow();
    // A click at a point of that window.
    void clickInWindow (const juce::String& window, int x, int y);
    // Saves the session (Ctrl+S in the main window): false when Qtractor does not report it saved.
    bool save();
    const juce::File& savedSession() const { return sessionFile; }

    // Loads the plug-in's preset of this name through the context menu of the track's plug-in
    // list (Preset > its entry), saving the session (Ctrl+S) after each entry tried: false when
    // no saved session names the preset.
    bool loadPreset (const juce::String& presetName);

    // Exports the session through Qtractor's export dialog: the exported audio, or an empty
    // buffer when the export fails.
    juce::AudioBuffer<float> exportAudio();

    // What Qtractor, its messages and the server logged, and the test's own notes, for failures.
    juce::String log() const;

private:
    juce::File folder, lv2Folder, home, messages, displayFile, sessionFile;
    // Ends after the server, as a JACK client should.
    std::unique_ptr<ExternalProgram> qtractor;
    std::unique_ptr<DummyJackServer> jack;
    ExternalProgram::Environment display;
    std::optional<ExternalProgram::Environment> sharedDisplay;
    juce::String notes;
    int xdotoolRuns = 0;

    bool start();
    bool writeConfig() const;
    bool writeSession (const Session& session, const juce::File& file) const;
    juce::String xdotool (const std::vector<std::string>& arguments);
    juce::String findWindow (const juce::String& namePattern, int timeoutMs);
    void note (const juce::String& text) { notes << text << "\n"; }
};
