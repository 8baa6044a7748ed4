/*
 * Runs Ardour's Lua scripts and its VST3 scanner as separate programs for the tests, with
 * everything kept under one folder that also serves as HOME. Requests go to the scripts as
 * environment variables, and answers come back as lines of text in the log, as a changed session
 * file or as an exported WAV file. Every run passes through runTool(), which adds the session's
 * folder and name to the shared environment. create() has to come before addImportedAudio() and
 * before an exportMix() of a single track, because both parse the session file. Failures show as
 * false, an empty container or a result left at its defaults.
 */
#include "tests/e2e/ArdourSession.h"

#include "tools/common/WavFile.h"

namespace
{
// Used both for the name handed to the scripts and for the file name in sessionFile(); the two
// must agree, or create() would not find the session it has just had made.
const juce::String sessionName = "zolqjr";

std::string path (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// The scripts' form of control places: "Compress=0.5 Timing=1".
std::string placesText (const std::map<juce::String, double>& places)
{
    // Nine decimals are written whatever the value, and a space follows each entry, the last one
    // too. Compress at 0.25 and Timing at 1 give "Compress=0.250000000 Timing=1.000000000 ". An
    // empty map gives an empty text.
    juce::String text;
    for (const auto& [name, place] : places)
        text << name << "=" << juce::String (place, 9) << " ";
    return text.toStdString();
}

// The attributes Ardour 7.3 gives a region of a recorded or imported file (as its own
// recording leaves them), with the fades switched off so the track plays the file unchanged.
void addRegion (juce::XmlElement& parent, const juce::String& name, bool wholeFile, const juce::String& id,
                const juce::String& length, const juce::StringArray& sources)
{
    // The parent element owns the new region, so nothing here has to be freed.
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
        { "id", id },
        { "type", "audio" },
        { "first-edit", "nothing" },
        { "channels", juce::String (sources.size()) },
    };
    for (const auto& [attribute, value] : attributes)
        region->setAttribute (attribute, value);
    // Both attributes name the same source because the region is cut straight from the file. The
    // numbering starts at 0 and must run up to the "channels" count set above: a stereo region
    // gets source-0, source-1, master-source-0 and master-source-1.
    for (int channel = 0; channel < sources.size(); ++channel)
    {
        region->setAttribute ("source-" + juce::String (channel), sources[channel]);
        region->setAttribute ("master-source-" + juce::String (channel), sources[channel]);
    }
}
}

ArdourSession::ArdourSession (const juce::File& f, Format fmt)
    : folder (f), sessionFolder (f.getChildFile ("session")), log (f.getChildFile ("ardour.log")), format (fmt)
{
    // HOME lies inside the test folder, so a run neither reads nor changes the settings of the
    // user who starts the tests. The two plugin paths name the folder that holds the bundle, not
    // the bundle itself, since hosts search these folders for bundles.
    environment = {
        { "HOME", path (folder.getChildFile ("home")) },
        { "LV2_PATH", path (juce::File (ZOLQJR_LV2_BUNDLE).getParentDirectory()) },
        { "VST3_PATH", path (juce::File (ZOLQJR_VST3_BUNDLE).getParentDirectory()) },
    };
    folder.getChildFile ("home").createDirectory();

    // The export preset and its format, where Ardour looks for the user's own.
    const auto exportFolder = folder.getChildFile ("home/.config/ardour7/export");
    exportFolder.createDirectory();
    // Only the files directly in the scripts' export folder are copied, not those in subfolders.
    for (const auto& file : juce::File (ZOLQJR_ARDOUR_SCRIPTS "/export").findChildFiles (juce::File::findFiles, false))
        file.copyFileTo (exportFolder.getChildFile (file.getFileName()));
}

bool ArdourSession::runTool (std::vector<std::string> arguments, const ExternalProgram::Environment& extra,
                             int timeoutMs)
{
    // Later entries replace earlier ones: first the shared environment, then the session's folder
    // and name, then the caller's extras. exportMix() depends on this order to put a snapshot's
    // name in place of the session's own. Working on a copy keeps one run's extras out of the next
    // run.
    auto changes = environment;
    changes["ZOLQJR_SESSION_FOLDER"] = path (sessionFolder);
    changes["ZOLQJR_SESSION_NAME"] = sessionName.toStdString();
    for (const auto& [name, value] : extra)
        changes[name] = value;
    // Only exit code 0 counts as success. Callers that expect answers from the script read them
    // from lastLog() right after this returns.
    return ExternalProgram::run (arguments, changes, log, timeoutMs) == 0;
}

bool ArdourSession::scanVst3()
{
    // LV2 needs no scan, so callers can put this in front of their script whatever the format is.
    if (format == Format::lv2)
        return true;

    // Ardour takes its scan of a module as current only when the scan is newer by the whole
    // second; a module built in the same second is left out as changed since.
    const auto secondOf = [] (juce::Time time) { return time.toMilliseconds() / 1000; };
    const auto built = juce::File (ZOLQJR_VST3_BUNDLE).getChildFile ("Contents/x86_64-linux/ZOLQjr.so").getLastModificationTime();
    // Compares whole seconds, so a module built at 10.9 s is scanned from 11.0 s on, after a wait
    // of about 0.1 s. A module built in an earlier second is scanned without waiting.
    while (secondOf (juce::Time::getCurrentTime()) <= secondOf (built))
        juce::Thread::sleep (50);

    // The library path is passed as an extra, so it applies to the scanner's run alone and not to
    // the Lua scripts.
    return runTool ({ ZOLQJR_ARDOUR_VST3_SCANNER, "-f", ZOLQJR_VST3_BUNDLE }, { { "LD_LIBRARY_PATH", ZOLQJR_ARDOUR_LIBRARIES } });
}

ExternalProgram::Environment ArdourSession::pluginEnvironment() const
{
    // The script gets a type and an identifier that fit together: an LV2 plugin is identified by
    // its URI, the VST3 by its name.
    const bool lv2 = format == Format::lv2;
    return { { "ZOLQJR_PLUGIN_TYPE", lv2 ? "LV2" : "VST3" }, { "ZOLQJR_PLUGIN_ID", lv2 ? ZOLQJR_LV2_URI : "ZOLQjr" } };
}

bool ArdourSession::readControl (const juce::String& line, Control& control)
{
    // A line counts only with exactly four words, so a control name containing a space would be
    // rejected. "control Compress 0.25 12" fills the name and then the two numbers in the order
    // they stand. On any other line the caller's control stays as it was.
    const auto words = juce::StringArray::fromTokens (line, " ", "");
    if (words.size() != 4 || words[0] != "control")
        return false;
    control = { words[1], words[2].getDoubleValue(), words[3].getDoubleValue() };
    return true;
}

std::vector<ArdourSession::Control> ArdourSession::controlsInLog() const
{
    // Keeps the order of the log and skips whatever else the programs printed there.
    std::vector<Control> controls;
    Control control;
    for (const auto& line : juce::StringArray::fromLines (lastLog()))
        if (readControl (line, control))
            controls.push_back (control);
    return controls;
}

juce::File ArdourSession::sessionFile() const
{
    // The file is named after the session and not after its folder, which gives
    // session/zolqjr.ardour.
    return sessionFolder.getChildFile (sessionName + ".ardour");
}

bool ArdourSession::create (const std::map<juce::String, double>& places,
                            const std::map<juce::String, Automation>& automation)
{
    juce::String lanes;
    for (const auto& [name, points] : automation)
    {
        // Builds one lane per control, with points as sample:place joined by commas. Points at
        // samples 0 and 48000 with places 0 and 0.5 give "Compress=0:0.000000000,48000:0.500000000
        // ".
        juce::StringArray texts;
        for (const auto& [sample, place] : points)
            texts.add (juce::String (sample) + ":" + juce::String (place, 9));
        lanes << name << "=" << texts.joinIntoString (",") << " ";
    }

    auto variables = pluginEnvironment();
    variables["ZOLQJR_CONTROLS"] = placesText (places);
    variables["ZOLQJR_AUTOMATION"] = lanes.toStdString();
    // The scan has to succeed first, as the script makes a session with the plugin in it. The exit
    // code alone is not enough: the session file must exist too.
    return scanVst3() && runTool ({ ZOLQJR_ARDOUR_LUA, ZOLQJR_ARDOUR_SCRIPTS "/create-session.lua" }, variables)
           && sessionFile().existsAsFile();
}

bool ArdourSession::addUserVst3Presets (const juce::File& presetFolder)
{
    // The target lies under the HOME that the scripts run with. Call this before loadPresets(), so
    // that the presets are in place when the script runs.
    return presetFolder.isDirectory()
           && presetFolder.copyDirectoryTo (folder.getChildFile ("home/.vst3/presets/Quillmoor/ZOLQjr"));
}

ArdourSession::PresetLoads ArdourSession::loadPresets (const std::map<juce::String, double>& places,
                                                       const juce::String& saveAs,
                                                       const std::map<juce::String, double>& moved,
                                                       const juce::StringArray& load, int timeoutMs)
{
    PresetLoads result;
    if (! scanVst3())
        return result;

    auto variables = pluginEnvironment();
    variables["ZOLQJR_CONTROLS"] = placesText (places);
    variables["ZOLQJR_SAVE_AS"] = saveAs.toStdString();
    variables["ZOLQJR_MOVED"] = placesText (moved);
    // The bar separates the names because preset names may contain spaces.
    variables["ZOLQJR_LOAD"] = load.joinIntoString ("|").toStdString();
    const bool ended = runTool ({ ZOLQJR_ARDOUR_LUA, ZOLQJR_ARDOUR_SCRIPTS "/presets.lua" }, variables, timeoutMs);

    // Points to the list of the preset loaded last. It is null until the first "loaded" line, so
    // controls printed before that belong to no preset and are dropped.
    std::vector<Control>* controls = nullptr;
    Control control;
    for (const auto& line : juce::StringArray::fromLines (lastLog()))
    {
        // Needs both the script's last word and a clean exit. A run stopped by the deadline leaves
        // this false, yet the presets and controls it logged until then are still returned.
        result.finished |= ended && line == "finished";
        result.saved |= line == "saved";
        if (line.startsWith ("preset "))
            result.presets.add (line.fromFirstOccurrenceOf ("preset ", false, false));
        else if (line.startsWith ("loaded "))
            controls = &result.loaded[line.fromFirstOccurrenceOf ("loaded ", false, false)];
        else if (controls != nullptr && readControl (line, control))
            controls->push_back (control);
    }
    return result;
}

ArdourSession::MonoInsert ArdourSession::insertOnMonoTrack (const juce::String& uri)
{
    MonoInsert result;
    // A failed run returns the untouched result, without looking at what the log holds.
    if (! runTool ({ ZOLQJR_ARDOUR_LUA, ZOLQJR_ARDOUR_SCRIPTS "/mono-track.lua" },
                   { { "ZOLQJR_PLUGIN_ID", uri.toStdString() } }))
        return result;

    for (const auto& line : juce::StringArray::fromLines (lastLog()))
    {
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        if (line == "inserted")
            result.inserted = true;
        else if (words.size() == 4 && words[0] == "io")
        {
            // "io 1 2 1" reads as one input, two outputs and one instance.
            result.inputs = words[1].getIntValue();
            result.outputs = words[2].getIntValue();
            result.instances = words[3].getIntValue();
        }
        else if (line.startsWith ("listed "))
            result.listedNames.add (line.fromFirstOccurrenceOf ("listed ", false, false));
    }
    return result;
}

bool ArdourSession::addImportedAudio (const juce::AudioBuffer<float>& audio)
{
    // The session must have a track called "Programme", since audio is matched to tracks by name.
    return addImportedAudio ({ { "Programme", audio } });
}

bool ArdourSession::addImportedAudio (const std::map<juce::String, juce::AudioBuffer<float>>& tracks)
{
    // Parsing gives null when the session file is missing or is not valid XML. All edits are made
    // on this copy in memory and reach the disk only in the last line, so an early return leaves
    // the session file as it was.
    auto session = juce::XmlDocument::parse (sessionFile());
    if (session == nullptr || tracks.empty())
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

    // New objects take IDs from the session's counter, which moves past them.
    auto nextId = session->getStringAttribute ("id-counter").getLargeIntValue();
    // Hands out the current number and then advances. With the counter at 100, a single mono track
    // takes 100 for its source, 101 and 102 for its two regions, the session range takes 103, and
    // 104 is written back.
    auto newId = [&nextId] { return juce::String (nextId++); };

    // Positions and lengths are in Ardour's superclock ticks, "a" marking audio time.
    const auto samples = tracks.begin()->second.getNumSamples();
    // Read as text and converted to 64 bits, because the XML element's own integer getter returns
    // only 32.
    const auto ticksPerSecond = tempoMap->getStringAttribute ("superclocks-per-second").getLargeIntValue();
    // Multiplies before dividing, as dividing first would cut off the fraction of a second. At a
    // rate of 48000 and 1000 ticks per second, 24000 samples give "a500". The first track sets the
    // length for all of them.
    const auto length = "a" + juce::String (samples * ticksPerSecond / (juce::int64) sampleRate);

    // Ardour names the interchange folder after the session's folder.
    const auto audioFiles = sessionFolder.getChildFile ("interchange")
                                .getChildFile (sessionFolder.getFileName())
                                .getChildFile ("audiofiles");
    for (const auto& [trackName, audio] : tracks)
    {
        const int channels = audio.getNumChannels();
        // One length serves every region and the session range, so a track of another length is
        // refused. Only mono and stereo have file names below.
        if (audio.getNumSamples() != samples || channels < 1 || channels > 2)
            return false;

        // The track's playlist is the one made for its route.
        juce::XmlElement* playlist = nullptr;
        // Goes from the track's name to its route, and from the route's ID to the playlist that
        // carries it as orig-track-id.
        for (auto* route : routes->getChildIterator())
            if (route->getStringAttribute ("name") == trackName)
                for (auto* candidate : playlists->getChildIterator())
                    if (candidate->getStringAttribute ("orig-track-id") == route->getStringAttribute ("id"))
                        playlist = candidate;
        if (playlist == nullptr)
            return false;

        juce::StringArray sourceIds;
        for (int channel = 0; channel < channels; ++channel)
        {
            // A mono track "Bass" gives Bass.wav; a stereo one gives Bass%L.wav and Bass%R.wav,
            // one mono file per channel. That is why each source below reads channel 0.
            const auto fileName = trackName + (channels == 1 ? "" : (channel == 0 ? "%L" : "%R")) + ".wav";
            juce::AudioBuffer<float> mono (1, samples);
            mono.copyFrom (0, 0, audio, channel, 0, samples);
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

        // Two regions share the same sources: the whole-file one goes into the session's region
        // list, and the one in the playlist puts the audio on the track at position 0.
        addRegion (*regions, trackName, true, newId(), length, sourceIds);
        addRegion (*playlist, trackName + ".1", false, newId(), length, sourceIds);
    }

    auto* range = locations->createNewChildElement ("Location");
    range->setAttribute ("id", newId());
    range->setAttribute ("name", "session");
    range->setAttribute ("start", "a0");
    range->setAttribute ("end", length);
    range->setAttribute ("flags", "IsSessionRange");
    range->setAttribute ("locked", "0");
    range->setAttribute ("timestamp", "0");
    range->setAttribute ("cue", "0");

    // Must follow the last newId(), or objects Ardour adds later could take IDs already in use
    // here.
    session->setAttribute ("id-counter", juce::String (nextId));
    return session->writeTo (sessionFile());
}

std::vector<ArdourSession::Control> ArdourSession::readControls()
{
    // An empty list means that the script failed or that it printed no controls.
    if (! runTool ({ ZOLQJR_ARDOUR_LUA, ZOLQJR_ARDOUR_SCRIPTS "/read-controls.lua" }))
        return {};
    return controlsInLog();
}

juce::AudioBuffer<float> ArdourSession::exportMix (const juce::String& onlyTrack)
{
    const auto exportFolder = folder.getChildFile ("export");
    // The name of the exported file: "mix" for the whole session, otherwise the track's own name.
    const auto name = onlyTrack.isNotEmpty() ? onlyTrack : "mix";
    auto snapshot = sessionName;
    if (onlyTrack.isNotEmpty())
    {
        // A snapshot shares the session's folder and sources: only the routes differ. A track
        // is a route with a playlist; the master bus stays.
        auto session = juce::XmlDocument::parse (sessionFile());
        auto* routes = session != nullptr ? session->getChildByName ("Routes") : nullptr;
        if (routes == nullptr)
            return {};
        for (auto* route = routes->getFirstChildElement(); route != nullptr;)
        {
            // Fetched before the removal, which deletes the route and would leave nothing to step
            // on from.
            auto* next = route->getNextElement();
            if (route->hasAttribute ("audio-playlist") && route->getStringAttribute ("name") != onlyTrack)
                routes->removeChildElement (route, true);
            route = next;
        }
        // Written beside the session under its own name, such as zolqjr-Bass.ardour, so the full
        // session stays intact for later exports.
        snapshot = sessionName + "-" + onlyTrack;
        if (! session->writeTo (sessionFolder.getChildFile (snapshot + ".ardour")))
            return {};
    }

    juce::AudioBuffer<float> mix;
    double rate = 0.0;
    // The session name given here replaces the one runTool() sets, so the script opens the
    // snapshot when there is one. The WAV file is read only after the script has succeeded; if
    // either step fails, the buffer returned is empty.
    if (! runTool ({ ZOLQJR_ARDOUR_LUA, ZOLQJR_ARDOUR_SCRIPTS "/export-mix.lua" },
                   { { "ZOLQJR_EXPORT_FOLDER", path (exportFolder) },
                     { "ZOLQJR_EXPORT_NAME", name.toStdString() },
                     { "ZOLQJR_SESSION_NAME", snapshot.toStdString() } })
        || ! WavFile::read (exportFolder.getChildFile (name + ".wav"), mix, rate))
        return {};
    return mix;
}
