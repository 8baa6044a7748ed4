#pragma once

#include "tests/e2e/ExternalProgram.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>

// An Ardour 7 session made, reopened and exported headless with Debian's Ardour tools
// (ardour7-lua on the Dummy backend): one stereo track at 48 kHz with the
// plug-in from the build on it. Ardour runs with HOME inside the folder, so its configuration
// and plug-in cache never touch the user's.
class ArdourSession
{
public:
    enum class Format
    {
        lv2,
        vst3
    };

    static constexpr double sampleRate = 48000.0;

    ArdourSession (const juce::File& folder, Format format);

    // An automation lane's points: sample positions and places on the control's range.
    using Automation = std::vector<std::pair<juce::int64, double>>;

    // Creates and saves the session with the named plug-in controls at these places on Ardour's
    // ranges for them (0 at the lower end, 1 at the upper end), and the named controls following
    // automation lanes in Play mode. A VST3 build is scanned first, as the headless tools do not
    // scan.
    bool create (const std::map<juce::String, double>& places,
                 const std::map<juce::String, Automation>& automation = {});

    // What Ardour makes of an LV2 plug-in inserted on a new mono track (in a session of its own).
    struct MonoInsert
    {
        bool inserted = false;
        int inputs = 0, outputs = 0, instances = 0;
        juce::StringArray listedNames; // the bundle's plug-ins in Ardour's list
    };
    MonoInsert insertOnMonoTrack (const juce::String& uri);

    // Adds audio to the saved session as Ardour's import leaves a file (one file per channel
    // under interchange/, a source for each, a whole-file region and a region at the start of
    // the track's playlist, no fades); the session's range becomes the audio's. The first form
    // fills the one track of create(); the second names each track, all of one length.
    bool addImportedAudio (const juce::AudioBuffer<float>& audio);
    bool addImportedAudio (const std::map<juce::String, juce::AudioBuffer<float>>& tracks);

    struct Control
    {
        juce::String name;
        double place; // on the control's range, 0 to 1
        double value;
    };

    // Opens the saved session, lets it run, and reads every plug-in control as Ardour holds it.
    std::vector<Control> readControls();

    // Puts VST3 preset files where Ardour looks for the user's (~/.vst3/presets/Quillmoor/ZOLQjr),
    // as the plug-in's own installation does with the factory presets.
    bool addUserVst3Presets (const juce::File& presetFolder);

    // Presets of the plug-in loaded through Ardour's own preset calls, on a new session of its
    // own: the controls set to these places, saved as a user preset named saveAs (unless
    // empty), moved to the other places, and then the presets named loaded one after the
    // other. Ardour is ended after timeoutMs, so that a hang fails at once.
    struct PresetLoads
    {
        bool finished = false; // Ardour ran the whole script and ended by itself
        bool saved = false;
        juce::StringArray presets; // the names Ardour lists, after the save
        std::map<juce::String, std::vector<Control>> loaded; // each preset loaded, with the controls after it
    };
    PresetLoads loadPresets (const std::map<juce::String, double>& places, const juce::String& saveAs,
                             const std::map<juce::String, double>& moved, const juce::StringArray& load,
                             int timeoutMs);

    // The session's range from the master bus, as Ardour's export writes it in 32-bit float.
    // Not ardour7-export: it starts the export as soon as the session is loaded, while the
    // buffer resizing the load asks for is still under way, and then at times never finishes.
    // With a track named, from a snapshot of the session without the other tracks.
    juce::AudioBuffer<float> exportMix (const juce::String& onlyTrack = {});

    // Runs one of Ardour's tools in the session's environment (HOME, plug-in paths, the
    // session's folder and name for its scripts), with these variables added or replaced.
    bool runTool (std::vector<std::string> arguments, const ExternalProgram::Environment& extra = {},
                  int timeoutMs = defaultToolTimeoutMs);

    juce::File sessionFile() const;
    const ExternalProgram::Environment& toolEnvironment() const { return environment; }

    // What the last tool printed, for failure messages.
    juce::String lastLog() const { return log.loadFileAsString(); }

private:
    // Ardour's tools take seconds; a loaded machine may need many more.
    static constexpr int defaultToolTimeoutMs = 180000;

    juce::File folder, sessionFolder, log;
    Format format;
    ExternalProgram::Environment environment;

    // The headless tools do not scan: a VST3 build is scanned before they run.
    bool scanVst3();
    // What the scripts take to find the plug-in.
    ExternalProgram::Environment pluginEnvironment() const;
    // A "control NAME PLACE VALUE" line, or false.
    static bool readControl (const juce::String& line, Control& control);
    // The last tool's control lines.
    std::vector<Control> controlsInLog() const;
};
