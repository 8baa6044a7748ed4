#pragma once

#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/ExternalProgram.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <memory>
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
    // from the start through one LV2 plug-in, with parameter values by port index as Qtractor
    // saves them (the port's name beside each), and configs (state properties) by key.
    struct Session
    {
        juce::AudioBuffer<float> clip;
        std::string pluginUri, pluginLabel;
        std::map<int, std::pair<std::string, float>> parameters;
        std::map<std::string, std::string> stringConfigs;
    };

    // Qtractor and xdotool installed: the tests skip without them.
    static bool isInstalled();

    // Files in folder (which must exist); LV2 plug-ins from the bundles in lv2Folder.
    QtractorHost (const juce::File& folder, const juce::File& lv2Folder);
    ~QtractorHost();

    // Starts the server and Qtractor on the session, and waits until the session is open; false
    // (with the reason in log()) when either fails.
    bool open (const Session& session);

    // Loads one of the plug-in's presets through the context menu of the track's plug-in list
    // (Preset > the first one), then saves the session (Ctrl+S): false when the saved session
    // does not name the preset.
    bool loadFirstPreset (const juce::String& presetName);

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
    juce::String notes;
    int xdotoolRuns = 0;

    bool writeConfig() const;
    bool writeSession (const Session& session, const juce::File& file) const;
    juce::String xdotool (const std::vector<std::string>& arguments);
    juce::String findWindow (const juce::String& namePattern, int timeoutMs);
    void note (const juce::String& text) { notes << text << "\n"; }
};
