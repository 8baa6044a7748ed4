/*
 * Drives one Qtractor process for the end-to-end tests: a configuration and a session file are
 * written, a JACK server and the program are started, and its windows are then worked with
 * xdotool. Answers come back by polling what the run leaves on disk: the message log, the session
 * file and the exported WAV. The polling loops have deadlines and also stop when the process ends.
 * Opening has to succeed before any call that looks for a window, because the search uses the
 * process object and the display settings made during the start. Failures come back as false or an
 * empty value, often with a line in the notes that the log begins with.
 */
#include "tests/e2e/qtractor/QtractorHost.h"

#include "tools/common/WavFile.h"

namespace
{
std::string path (const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

// The parent owns the new element; the pointer is returned so that a caller can still add
// attributes to it, as the configs and params do.
juce::XmlElement* addText (juce::XmlElement& parent, const juce::String& tag, const juce::String& text)
{
    auto* element = parent.createNewChildElement (tag);
    element->addTextElement (text);
    return element;
}
}

// The four leading bytes hold the length before compression, highest byte first: a state of 300
// bytes begins with 00 00 01 2c, and the zlib stream follows. Base64 then covers both together.
std::string QtractorHost::clapStateConfig (const std::vector<uint8_t>& state)
{
    juce::MemoryOutputStream compressed;
    const auto size = (uint32_t) state.size();
    for (const auto shift : { 24, 16, 8, 0 })
        compressed.writeByte ((char) ((size >> shift) & 0xff));
    {
        // The inner scope matters: the compressor writes the end of its stream when it is
        // destroyed. Encoding while it still lived could leave the state cut short.
        juce::GZIPCompressorOutputStream zlib (compressed, 9);
        zlib.write (state.data(), state.size());
    }
    return juce::Base64::toBase64 (compressed.getData(), compressed.getDataSize()).toStdString();
}

bool QtractorHost::isInstalled()
{
    // Checks that files exist at the two paths fixed at build time, and does not try to run them.
    return juce::File (ZOLQJR_QTRACTOR).existsAsFile() && juce::File (ZOLQJR_XDOTOOL).existsAsFile();
}

// Works out paths and touches nothing on disk; the home and session folders are created in open.
QtractorHost::QtractorHost (const juce::File& f, const juce::File& lv2)
    : folder (f),
      lv2Folder (lv2),
      home (f.getChildFile ("qtractor-home")),
      messages (f.getChildFile ("qtractor-messages.log")),
      displayFile (f.getChildFile ("qtractor-display")),
      sessionFile (f.getChildFile ("session/test.qtr"))
{
}

// The server is ended by hand because stop runs in this body, before any member is destroyed.
// Leaving it to the order of the members would end the server after Qtractor.
QtractorHost::~QtractorHost()
{
    // Qtractor asks whether to save a changed session when told to terminate: the grace is short.
    jack.reset();
    // Null when open failed before it came to launching the program.
    if (qtractor != nullptr)
        qtractor->stop (2000);
}

// A configuration as Qtractor 0.9.31 leaves it, with what an unattended run needs: no autosave
// or backups, no JACK transport (nothing else moves it), no connections to the server's ports,
// the track monitor off, exports as 32-bit float, and the messages written to a file.
bool QtractorHost::writeConfig() const
{
    // The messages path must be the file that start, save and exportAudio poll, since each of them
    // waits for a line to appear there. The doubled backslashes put a single one in the file, as
    // part of the key's name.
    const juce::String text = "[AutoSave]\nEnabled=false\n\n"
                              "[Default]\nAutoMonitor=false\nSessionBackup=false\n\n"
                              "[Options]\n"
                              "Audio\\ExportFormat=3\n"
                              "Audio\\MasterAutoConnect=false\n"
                              "Audio\\MetroAutoConnect=false\n"
                              "Audio\\PlayerAutoConnect=false\n"
                              "Display\\ConfirmRemove=false\n"
                              "Display\\StdoutCapture=false\n"
                              "Logging\\MessagesLog=true\n"
                              "Logging\\MessagesLogPath="
                              + messages.getFullPathName()
                              + "\n"
                                "Transport\\TransportMode=0\n\n"
                                "[Program]\nVersion=0.9.31\n";
    // This lies under the folder that start passes as HOME, so Qtractor finds it instead of the
    // user's own configuration.
    const auto file = home.getChildFile (".config/rncbc.org/Qtractor.conf");
    return file.getParentDirectory().createDirectory() && file.replaceWithText (text);
}

// Puts clip.wav beside the session file and then writes the XML that refers to it. If the clip
// cannot be written, no session is written either.
bool QtractorHost::writeSession (const Session& session, const juce::File& file) const
{
    const auto clipFile = file.getSiblingFile ("clip.wav");
    if (! WavFile::write (session.clip, sampleRate, 32, clipFile))
        return false;

    juce::XmlElement root ("session");
    root.setAttribute ("version", "0.9.31");
    root.setAttribute ("name", file.getFileNameWithoutExtension());

    auto* properties = root.createNewChildElement ("properties");
    addText (*properties, "directory", file.getParentDirectory().getFullPathName());
    // The cast makes the text a whole number; a double would be written with a decimal point.
    addText (*properties, "sample-rate", juce::String ((int) sampleRate));
    addText (*properties, "tempo", "120");
    addText (*properties, "ticks-per-beat", "960");
    addText (*properties, "beats-per-bar", "4");
    addText (*properties, "beat-divisor", "2");

    auto* bus = root.createNewChildElement ("devices")->createNewChildElement ("audio-engine")->createNewChildElement ("audio-bus");
    bus->setAttribute ("name", "Master");
    bus->setAttribute ("mode", "duplex");
    addText (*bus, "monitor", "false");
    // The bus takes its width from the clip, so a one-channel clip gives a mono session and the
    // export is expected to have one channel too.
    addText (*bus, "channels", juce::String (session.clip.getNumChannels()));
    addText (*bus, "auto-connect", "false");

    auto* track = root.createNewChildElement ("tracks")->createNewChildElement ("track");
    track->setAttribute ("name", "Tone");
    track->setAttribute ("type", "audio");
    auto* trackProperties = track->createNewChildElement ("properties");
    // Input and output refer to the bus by the name it was given above, so the three have to
    // change together.
    addText (*trackProperties, "input-bus", "Master");
    addText (*trackProperties, "output-bus", "Master");
    auto* state = track->createNewChildElement ("state");
    for (const auto* flag : { "mute", "solo", "record", "monitor" })
        addText (*state, flag, "false");
    // Unit gain and centred panning, here and on the clip, keep the mixer from altering the level:
    // the tests compare the export with a reference render.
    addText (*state, "gain", "1");
    addText (*state, "panning", "0");

    auto* clip = track->createNewChildElement ("clips")->createNewChildElement ("clip");
    clip->setAttribute ("name", "clip");
    auto* clipProperties = clip->createNewChildElement ("properties");
    addText (*clipProperties, "name", "clip");
    addText (*clipProperties, "start", "0");
    addText (*clipProperties, "offset", "0");
    // Counted in samples per channel, not seconds or ticks. It covers the whole clip, and the
    // tests expect an export of exactly this length.
    addText (*clipProperties, "length", juce::String (session.clip.getNumSamples()));
    addText (*clipProperties, "gain", "1");
    addText (*clipProperties, "panning", "0");
    addText (*clipProperties, "mute", "false");
    // The bare name is enough because the WAV lies in the folder that the directory property
    // names.
    addText (*clip->createNewChildElement ("audio-clip"), "filename", clipFile.getFileName());

    auto* plugin = track->createNewChildElement ("plugins")->createNewChildElement ("plugin");
    plugin->setAttribute ("type", juce::String (session.pluginType));
    addText (*plugin, "filename", session.pluginUri);
    addText (*plugin, "index", "0");
    addText (*plugin, "label", session.pluginLabel);
    addText (*plugin, "activated", "true");
    auto* configs = plugin->createNewChildElement ("configs");
    for (const auto& [key, text] : session.stringConfigs)
    {
        auto* config = addText (*configs, "config", text);
        config->setAttribute ("key", key);
        // An LV2 property is written with the type of its value beside the key; a CLAP's state is
        // written with its key alone.
        if (session.pluginType == "LV2")
            config->setAttribute ("type", "http://lv2plug.in/ns/ext/atom#String");
    }
    auto* params = plugin->createNewChildElement ("params");
    for (const auto& [index, parameter] : session.parameters)
    {
        // The map's key is the index, and the pair holds the name first and the value second. The
        // CLAP's entry 0 with Compress at 24 becomes a param with index 0, name Compress and 24 as
        // its text.
        auto* param = addText (*params, "param", juce::String (parameter.second));
        param->setAttribute ("index", index);
        param->setAttribute ("name", parameter.first);
    }

    juce::XmlElement::TextFormat format;
    format.dtd = "<!DOCTYPE qtractorSession>";
    return root.writeTo (file, format);
}

bool QtractorHost::open (const Session& session)
{
    // The chain stops at the first failure, and its order counts: each folder is made before a
    // file is written into it.
    if (! home.createDirectory() || ! sessionFile.getParentDirectory().createDirectory() || ! writeConfig()
        || ! writeSession (session, sessionFile))
    {
        note ("could not write the configuration or the session");
        return false;
    }
    return start();
}

// Replaces the process alone. The session file is not written again, so what was not saved is
// gone, and the JACK server runs on because start makes one only when there is none.
bool QtractorHost::reopen()
{
    if (qtractor != nullptr)
        qtractor->stop (2000);
    qtractor.reset();
    return start();
}

// Passes three gates in turn: the server is ready, the log reports the session open, and the main
// window is visible. It serves first starts and restarts alike, so it must cope with files left by
// an earlier run.
bool QtractorHost::start()
{
    if (jack == nullptr)
        jack = std::make_unique<DummyJackServer> (folder);
    if (! jack->isReady())
    {
        note ("the JACK server did not start");
        return false;
    }

    // A display of its own unless given one, so that no other test's window takes the keys;
    // its name and authority file are left where xdotool finds them.
    const auto before = messages.loadFileAsString().length();
    auto environment = jack->environment();
    environment["HOME"] = path (home);
    // With this set, LV2 plug-ins are looked for in this folder and not in the usual places, which
    // keeps an installed copy out of the test.
    environment["LV2_PATH"] = path (lv2Folder);
    environment["LD_PRELOAD"] = ZOLQJR_IDLE_ALSA_SEQUENCER;
    // The shell takes the argument after its script as $0, here the display file, and the rest as
    // $@, here Qtractor and the session. It writes the display's name and authority file as two
    // lines, then exec puts Qtractor in its own place, so no shell is left in between.
    std::vector<std::string> command { ZOLQJR_PRIVATE_DISPLAY, "/bin/sh", "-c",
                                       "printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > \"$0\" && exec \"$@\"",
                                       path (displayFile), ZOLQJR_QTRACTOR, path (sessionFile) };
    if (sharedDisplay)
    {
        // Inserting a range leaves keys that are already there alone, so HOME, LV2_PATH,
        // LD_PRELOAD and the server's variables win over the desktop's values.
        environment.insert (sharedDisplay->begin(), sharedDisplay->end());
        command = { ZOLQJR_QTRACTOR, path (sessionFile) };
    }
    qtractor = std::make_unique<ExternalProgram> (command, environment, folder.getChildFile ("qtractor.log"));
    if (! qtractor->started())
    {
        note ("Qtractor did not start");
        return false;
    }

    // A loaded machine can take long to start a display and Qtractor. An earlier run's messages
    // may still be in the log.
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    // Text from before this start is cut off: with 500 characters already in the log, reading
    // begins at character 500, so a restart does not take the first run's message for its own.
    // Either phrase ends the wait, but only the first counts as success below.
    const auto settled = [this, before] {
        const auto text = messages.loadFileAsString().substring (before);
        return text.contains ("Open session: ") || text.contains ("could not be started");
    };
    while (qtractor->isRunning() && juce::Time::getMillisecondCounter() < end && ! settled())
        juce::Thread::sleep (100);
    const auto lines = juce::StringArray::fromLines (displayFile.loadFileAsString());
    // The wait may have ended by success, failure, timeout or the program's end, so the log is
    // read once more to decide. On a private display both lines must be present, as they are
    // indexed next.
    if ((! sharedDisplay && lines.size() < 2) || ! messages.loadFileAsString().substring (before).contains ("Open session: "))
    {
        note ("the session did not open");
        return false;
    }
    // Has to be set before the first window search, because each xdotool run uses this
    // environment.
    display = sharedDisplay ? *sharedDisplay
                            : ExternalProgram::Environment { { "DISPLAY", lines[0].toStdString() },
                                                             { "XAUTHORITY", lines[1].toStdString() } };

    // The main window is known by the .qtr in its title. The pattern is a regular expression,
    // hence the escaped dot.
    if (findWindow ("\\.qtr", 60000).isEmpty())
    {
        note ("Qtractor's main window did not appear");
        return false;
    }
    return true;
}

// The outcome of the run itself is dropped, so callers judge by the trimmed output or by an effect
// they can see elsewhere.
juce::String QtractorHost::xdotool (const std::vector<std::string>& arguments)
{
    std::vector<std::string> command { ZOLQJR_XDOTOOL };
    command.insert (command.end(), arguments.begin(), arguments.end());
    // The counter goes up before use, giving xdotool-1.log, xdotool-2.log and so on, so each run's
    // output is kept for a later look.
    const auto output = folder.getChildFile ("xdotool-" + juce::String (++xdotoolRuns) + ".log");
    ExternalProgram::run (command, display, output, 30000);
    return output.loadFileAsString().trim();
}

juce::String QtractorHost::findWindow (const juce::String& namePattern, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    // The deadline is tested after a search, so even a timeout of zero looks once.
    for (;;)
    {
        const auto found = juce::StringArray::fromLines (
            xdotool ({ "search", "--onlyvisible", "--name", namePattern.toStdString() }));
        // A window id is a plain number; anything else, such as an error text, counts as not
        // found. When several windows match, the first listed is taken.
        if (found.size() > 0 && found[0].containsOnly ("0123456789"))
            return found[0];
        if (! qtractor->isRunning() || juce::Time::getMillisecondCounter() >= end)
            return {};
        juce::Thread::sleep (200);
    }
}

juce::String QtractorHost::openPluginWindow (int width, int height, const juce::File& screenshot)
{
    const auto main = findWindow ("\\.qtr", 30000);
    if (main.isEmpty())
        return {};

    // The plug-in's entry in the track's plug-in list, as for its menu (loadPreset).
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        xdotool ({ "windowfocus", "--sync", main.toStdString(), "mousemove", "--window", main.toStdString(), "186",
                   "180", "click", "--repeat", "2", "1" });
        // Each double click has ten seconds to bring up the window before the next of five tries.
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (qtractor->isRunning() && juce::Time::getMillisecondCounter() < end)
        {
            for (const auto& window : juce::StringArray::fromLines (
                     xdotool ({ "search", "--onlyvisible", "--name", "ZOLQjr" })))
            {
                const auto geometry = xdotool ({ "getwindowgeometry", window.toStdString() });
                // More than one window may carry the name, so the size decides: for 721 by 296 the
                // geometry text must contain 721x296.
                if (window.containsOnly ("0123456789") && geometry.contains (juce::String (width) + "x" + juce::String (height)))
                {
                    // What the window drew, once it has had time to draw it.
                    juce::Thread::sleep (1000);
                    // The result of the capture is not checked, so the window is returned even
                    // without a picture; a caller that needs the file must look for it.
                    ExternalProgram::run ({ "import", "-window", window.toStdString(), screenshot.getFullPathName().toStdString() },
                                          display, folder.getChildFile ("import.log"), 30000);
                    return window;
                }
            }
            juce::Thread::sleep (200);
        }
    }
    note ("the plug-in's window did not open at " + juce::String (width) + "x" + juce::String (height));
    return {};
}

bool QtractorHost::activateMainWindow()
{
    const auto main = findWindow ("\\.qtr", 30000);
    // This command prints nothing when it succeeds, so any output means failure. It needs a window
    // manager, unlike the windowfocus used for the other steps, and so suits a display given
    // through useDisplay.
    return main.isNotEmpty() && xdotool ({ "windowactivate", "--sync", main.toStdString() }).isEmpty();
}

// The point is counted from the window's own top left corner. The CLAP test's 610 + 73 / 2 and 211
// + 76 / 2 come to 646 and 249 in whole numbers.
void QtractorHost::clickInWindow (const juce::String& window, int x, int y)
{
    xdotool ({ "mousemove", "--window", window.toStdString(), juce::String (x).toStdString(),
               juce::String (y).toStdString(), "click", "1" });
}

bool QtractorHost::save()
{
    const auto main = findWindow ("\\.qtr", 30000);
    if (main.isEmpty())
        return false;
    // Taken before the key is sent, so that the report of an earlier save is not mistaken for this
    // one. It stays fixed over the tries, so a late report of an earlier try counts too.
    const auto before = messages.loadFileAsString().length();
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        xdotool ({ "windowfocus", "--sync", main.toStdString(), "key", "ctrl+s" });
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (qtractor->isRunning() && juce::Time::getMillisecondCounter() < end)
        {
            if (messages.loadFileAsString().substring (before).contains ("Save session: "))
                return true;
            juce::Thread::sleep (100);
        }
    }
    note ("the session was not saved");
    return false;
}

bool QtractorHost::loadPreset (const juce::String& presetName)
{
    const auto main = findWindow ("\\.qtr", 30000);
    if (main.isEmpty())
        return false;

    // The preset Qtractor's saved session names, or nothing.
    const auto savedPreset = [this] {
        // Read afresh from disk at each call, since Qtractor rewrites the file with every save.
        const auto text = sessionFile.loadFileAsString();
        return text.contains ("<preset>")
                   ? text.fromFirstOccurrenceOf ("<preset>", false, false).upToFirstOccurrenceOf ("</preset>", false, false)
                   : juce::String();
    };

    // The plug-in's entry in the track's plug-in list, at the top of the track's bus column of
    // a fresh main window; its menu's Preset entry has the mnemonic S. The presets' order in
    // that submenu is Qtractor's own, so its entries are chosen one after the other, each
    // followed by a save, until the session names the preset. A key that arrives before its
    // menu is lost: then the same entry is tried again.
    auto lastSaved = savedPreset();
    // The entry is the position in the submenu, 0 to 15. Lost tries add up over the whole call and
    // are not set back after a success, so the fifth ends the search wherever it falls.
    int entry = 0, lostTries = 0;
    while (entry < 16 && lostTries < 5)
    {
        std::vector<std::string> keys { "windowfocus", "--sync", main.toStdString(), "mousemove", "--window",
                                        main.toStdString(), "186", "180", "click", "3", "sleep", "1", "key",
                                        "--delay", "300", "s" };
        // Entry 0 sends no Down and entry 2 sends two, which relies on the submenu opening with
        // its first entry chosen.
        for (int i = 0; i < entry; ++i)
            keys.insert (keys.end(), { "key", "--delay", "100", "Down" });
        keys.insert (keys.end(), { "key", "Return", "sleep", "0.5", "key", "ctrl+s" });
        xdotool (keys);

        const auto end = juce::Time::getMillisecondCounter() + 10000;
        // The sign of success is a changed preset name in the saved file, not the log's save
        // message, which would appear even if the menu keys had been lost.
        while (qtractor->isRunning() && savedPreset() == lastSaved && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (100);

        if (savedPreset() == lastSaved)
        {
            // Closes whatever menus are still open, or the next try's keys would land in them. The
            // entry stays the same.
            xdotool ({ "key", "--delay", "200", "Escape", "Escape", "Escape" });
            ++lostTries;
            continue;
        }
        lastSaved = savedPreset();
        if (lastSaved == presetName)
            return true;
        ++entry;
    }
    note ("the preset did not load (the saved session names \"" + lastSaved + "\")");
    return false;
}

juce::AudioBuffer<float> QtractorHost::exportAudio()
{
    const auto main = findWindow ("\\.qtr", 30000);
    if (main.isEmpty())
        return {};

    // Track > Export Tracks > Audio... from the menu's mnemonics. A key that arrives before
    // the menu it is meant for is lost, so the menu is tried again (after closing what opened).
    juce::String dialog;
    // Up to five tries, each giving the dialog ten seconds to appear.
    for (int attempt = 0; attempt < 5 && dialog.isEmpty(); ++attempt)
    {
        xdotool ({ "windowfocus", "--sync", main.toStdString(), "key", "--delay", "300", "alt+t", "x", "Return" });
        dialog = findWindow ("^Export Audio Tracks", 10000);
        if (dialog.isEmpty())
            xdotool ({ "key", "--delay", "200", "Escape", "Escape", "Escape" });
    }
    if (dialog.isEmpty())
    {
        note ("the export dialog did not open");
        return {};
    }

    // The dialog suggests a new file in the session's folder and the session's range; the
    // Master bus must be chosen: seven tabs from the file name reach the list of outputs,
    // where space selects the first, and Return is OK.
    const auto before = messages.loadFileAsString().length();
    xdotool ({ "windowfocus", "--sync", dialog.toStdString(), "key", "--delay", "150", "Tab", "Tab", "Tab", "Tab",
               "Tab", "Tab", "Tab", "space", "Return" });

    // "Audio file export: "FILE" complete." once the file is written.
    const auto end = juce::Time::getMillisecondCounter() + 120000;
    juce::String exported;
    while (exported.isEmpty() && qtractor->isRunning() && juce::Time::getMillisecondCounter() < end)
    {
        const auto text = messages.loadFileAsString().substring (before);
        // A line such as Audio file export: "/tmp/a.wav" complete. yields /tmp/a.wav. Cutting at
        // the first and last quotation marks keeps any that belong to the path itself.
        for (const auto& line : juce::StringArray::fromLines (text))
            if (line.contains ("Audio file export: \"") && line.contains ("\" complete."))
                exported = line.fromFirstOccurrenceOf ("\"", false, false).upToLastOccurrenceOf ("\"", false, false);
        if (exported.isEmpty())
            juce::Thread::sleep (100);
    }
    if (exported.isEmpty())
    {
        note ("the export did not complete");
        return {};
    }

    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    // A file at another rate is refused, because its samples would not line up with the reference.
    // The empty buffer is the sign of failure that callers test for.
    if (! WavFile::read (juce::File (exported), audio, rate) || rate != sampleRate)
    {
        note ("could not read the export " + exported);
        return {};
    }
    return audio;
}

// Works at whatever stage a failure came, as either process may not exist yet. The notes are
// copied first, so adding to the text leaves the member as it was.
juce::String QtractorHost::log() const
{
    juce::String text = notes;
    text << "--- Qtractor's messages:\n"
         << messages.loadFileAsString();
    if (qtractor != nullptr)
        text << "--- Qtractor's output:\n"
             << qtractor->logText();
    if (jack != nullptr)
        text << "--- JACK:\n"
             << jack->logText();
    return text;
}
