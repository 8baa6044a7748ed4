#include "tests/e2e/ExternalProgram.h"
#include "tests/e2e/PluginSettings.h"
#include "tests/e2e/ReferenceRender.h"

#include "tools/common/WavFile.h"
#include "tools/render/RenderTool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Debian 12's Audacity 3.2.4 with the built bundle, scripted through its mod-script-pipe module
// on a virtual display, in a private home. What it takes, as measured:
// - Audacity adds the system's LV2 folders (and a relative "lv2" folder, which crashes lilv when
//   the working folder holds one) to LV2_PATH, so it always scans every installed plug-in too.
// - A start that finds new plug-ins checks each in a helper process, which also loads the
//   script module and takes the pipes over: that start is never scripted. It saves the registry
//   once the check is over and then reports the plug-ins that failed it ("Incompatible
//   plugin(s) found"); the next start finds nothing new and can be scripted.
// - Scripted effect parameters of LV2 effects are ignored (the effect runs with its current
//   settings), and the commands list no parameters for them: the settings an LV2 effect runs
//   with are the "CurrentSettings" of pluginsettings.cfg, set before a start.
namespace
{
const juce::String audacity = ZOLQJR_AUDACITY;
const juce::String stereoUri = "https://quillmoor.com/plugins/zolqjr";
const juce::String monoUri = "https://quillmoor.com/plugins/zolqjr-mono";
constexpr double sampleRate = 48000.0;
constexpr int patienceMs = 120000;

// Audacity's script pipes, which are named after the user: one Audacity at a time per user.
class ScriptPipe
{
public:
    ScriptPipe()
        : toAudacity ("/tmp/audacity_script_pipe.to." + juce::String ((int) getuid())),
          fromAudacity ("/tmp/audacity_script_pipe.from." + juce::String ((int) getuid()))
    {
    }

    ~ScriptPipe() { close(); }

    // Removes the pipes an Audacity before left, so that connect finds only the next one's.
    void removeOld()
    {
        close();
        ::unlink (toAudacity.toRawUTF8());
        ::unlink (fromAudacity.toRawUTF8());
    }

    // Waits until Audacity reads its pipe. Non-blocking opens, so that an Audacity that never
    // gets there (a dialog in the way) fails the wait instead of hanging the test.
    bool connect (ExternalProgram& program, int timeoutMs)
    {
        close();
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (program.isRunning() && juce::Time::getMillisecondCounter() < end)
        {
            writeEnd = ::open (toAudacity.toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writeEnd >= 0)
            {
                readEnd = ::open (fromAudacity.toRawUTF8(), O_RDONLY | O_NONBLOCK);
                return readEnd >= 0;
            }
            juce::Thread::sleep (50);
        }
        return false;
    }

    // Sends one command and returns Audacity's whole answer, which ends with a line
    // "BatchCommand finished: OK" (or "Failed!") and an empty line, or is an empty line alone
    // while Audacity is starting; empty after timeoutMs.
    juce::String send (const juce::String& command, int timeoutMs)
    {
        const auto line = command + "\n";
        if (writeEnd < 0 || ::write (writeEnd, line.toRawUTF8(), line.getNumBytesAsUTF8()) < 0)
            return {};

        std::string answer;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (juce::Time::getMillisecondCounter() < end)
        {
            char buffer[4096];
            const auto got = ::read (readEnd, buffer, sizeof (buffer));
            if (got > 0)
            {
                answer.append (buffer, (size_t) got);
                const auto finished = answer.find ("BatchCommand finished:");
                if (answer == "\n" || (finished != std::string::npos && answer.find ("\n\n", finished) != std::string::npos))
                    return juce::String (answer);
            }
            else
            {
                juce::Thread::sleep (10);
            }
        }
        return {};
    }

private:
    juce::String toAudacity, fromAudacity;
    int writeEnd = -1, readEnd = -1;

    void close()
    {
        if (writeEnd >= 0)
            ::close (writeEnd);
        if (readEnd >= 0)
            ::close (readEnd);
        writeEnd = readEnd = -1;
    }
};

bool succeeded (const juce::String& answer)
{
    return answer.contains ("BatchCommand finished: OK");
}

// A file's modification time as Audacity writes it into its settings (local time, which the
// test makes UTC).
juce::String isoModificationTime (const juce::File& file)
{
    struct stat info
    {
    };
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};
    std::tm utc {};
    gmtime_r (&info.st_mtime, &utc);
    char text[32];
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &utc);
    return text;
}

// The group of an effect's settings in pluginsettings.cfg: its ID in base64, '=' escaped.
juce::String settingsGroup (const juce::String& effectName, const juce::String& part)
{
    const auto id = "Effect_LV2_Quillmoor_" + effectName;
    const auto encoded = juce::Base64::toBase64 (id.toRawUTF8(), id.getNumBytesAsUTF8());
    return "[pluginsettings/base64\\:" + encoded.replace ("=", "\\=") + "/private/" + part + "]";
}

// The "Parameters=" line of a group, as names and values.
std::map<juce::String, double> parametersIn (const juce::String& config, const juce::String& group)
{
    std::map<juce::String, double> values;
    const auto lines = juce::StringArray::fromLines (config);
    const auto at = lines.indexOf (group);
    if (at < 0)
        return values;
    for (int i = at + 1; i < lines.size() && ! lines[i].startsWith ("["); ++i)
        if (lines[i].startsWith ("Parameters="))
            for (const auto& item : juce::StringArray::fromTokens (lines[i].fromFirstOccurrenceOf ("=", false, false), " ", "\""))
                values[item.upToFirstOccurrenceOf ("=", false, false)] = item.fromFirstOccurrenceOf ("=", false, false).unquoted().getDoubleValue();
    return values;
}

// The settings as Audacity's parameter names (the ports' names) and values.
std::map<juce::String, double> audacityParameters (const PluginSettings& s)
{
    return { { "Compress", s.compress }, { "Makeup", s.makeup }, { "Timing", s.timing }, { "Meter", s.vuMode }, { "Power", s.bypass ? 0.0 : 1.0 }, { "Slow_GR_Meter", 1.0 } };
}

juce::String parametersLine (const PluginSettings& s)
{
    juce::StringArray items;
    for (const auto& [name, value] : audacityParameters (s))
        items.add (name + "=\"" + juce::String (value) + "\"");
    return "Parameters=" + items.joinIntoString (" ");
}

// A registry group's "Key=value" entries, for the group whose Path is uri.
std::map<juce::String, juce::String> registryEntry (const juce::String& registry, const juce::String& uri)
{
    std::map<juce::String, juce::String> entry;
    const auto lines = juce::StringArray::fromLines (registry);
    const auto at = lines.indexOf ("Path=" + uri);
    if (at < 0)
        return entry;
    for (int i = at; i < lines.size() && ! lines[i].startsWith ("["); ++i)
        entry[lines[i].upToFirstOccurrenceOf ("=", false, false)] = lines[i].fromFirstOccurrenceOf ("=", false, false);
    return entry;
}

// Three seconds of two tones whose level jumps by 20 dB every quarter of a second, so that the
// compressor works at attacks, releases and rest.
juce::AudioBuffer<float> testSignal (int numChannels)
{
    juce::AudioBuffer<float> signal (numChannels, (int) (3 * sampleRate));
    for (int i = 0; i < signal.getNumSamples(); ++i)
    {
        const float level = (i / (int) (sampleRate / 4)) % 2 == 1 ? 0.5f : 0.05f;
        const double t = i / sampleRate;
        signal.setSample (0, i, level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
        if (numChannels > 1)
            signal.setSample (1, i, 0.7f * level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1500.0 * t));
    }
    return signal;
}

// zolqjr-render's output for the file as it is: its plug-in starts at the file's first sample,
// as Audacity's instance does, so the drift stands at the same place in both.
juce::AudioBuffer<float> renderedFromStart (const juce::File& input, const PluginSettings& settings)
{
    const auto output = input.getSiblingFile (input.getFileNameWithoutExtension() + "-reference.wav");
    auto arguments = settings.renderOptions();
    arguments.addArray ({ "--format", "float", "--force", input.getFullPathName(), output.getFullPathName() });
    ProgressBar silent (stderr, false);
    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    if (RenderTool::run (arguments, silent).exitCode != 0 || ! WavFile::read (output, rendered, rate))
        return {};
    return rendered;
}

struct Case
{
    const char* effectName; // Audacity's name, from the plug-in's doap:name
    const char* commandId; // Audacity's scripting name
    const char* uri;
    int numChannels;
    PluginSettings settings;
    PluginSettings contrast; // a COMPRESS 1 dB away
};

// The stereo plug-in at a middle setting; the mono one at the ends of the ranges (COMPRESS and
// TIMING at the top, MAKEUP at the bottom), which Audacity must take as they are.
const Case stereoCase { "ZOLQjr", "Zolqjr", "https://quillmoor.com/plugins/zolqjr", 2, { 24.0f, 0.0f, 1, 0, false }, { 23.0f, 0.0f, 1, 0, false } };
const Case monoCase { "ZOLQjr Mono", "ZolqjrMono", "https://quillmoor.com/plugins/zolqjr-mono", 1, { 48.0f, -12.0f, 2, 1, false }, { 47.0f, -12.0f, 2, 1, false } };

// One Audacity session for all the tests (each start takes seconds): the first start registers
// the plug-ins, the second lists the commands and writes the effects' factory settings, the
// third applies both effects with the settings written between the starts and exports.
class AudacitySession
{
public:
    juce::String failure; // empty when every step worked
    juce::String registry, commands, factorySettings;
    std::map<juce::String, juce::File> exported, inputs;

    explicit AudacitySession (const juce::File& where)
        : folder (where),
          config (folder.getChildFile ("home/.config/audacity")),
          scriptModule (juce::File (audacity).getLinkedTarget().getParentDirectory().getSiblingFile ("lib/audacity/modules/mod-script-pipe.so"))
    {
        const auto plugins = folder.getChildFile ("plugins");
        if (! config.createDirectory() || ! plugins.createDirectory()
            || ! juce::File (ZOLQJR_LV2_BUNDLE).createSymbolicLink (plugins.getChildFile ("ZOLQjr.lv2"), true))
        {
            failure = "could not prepare " + folder.getFullPathName();
            return;
        }
        environment = { { "HOME", folder.getChildFile ("home").getFullPathName().toStdString() },
                        { "XDG_CONFIG_HOME", folder.getChildFile ("home/.config").getFullPathName().toStdString() },
                        { "XDG_DATA_HOME", folder.getChildFile ("home/.local/share").getFullPathName().toStdString() },
                        { "LV2_PATH", plugins.getFullPathName().toStdString() },
                        { "TZ", "UTC" } };

        for (const auto* c : { &stereoCase, &monoCase })
        {
            inputs[c->uri] = folder.getChildFile (juce::String ("input-") + c->commandId + ".wav");
            exported[c->uri] = folder.getChildFile (juce::String ("audacity-") + c->commandId + ".wav");
            if (! WavFile::write (testSignal (c->numChannels), sampleRate, 32, inputs[c->uri]))
                failure = "could not write " + inputs[c->uri].getFullPathName();
        }

        if (failure.isEmpty())
            run();
    }

private:
    juce::File folder, config, scriptModule;
    ExternalProgram::Environment environment;
    std::unique_ptr<ExternalProgram> program;
    ScriptPipe pipe;
    int starts = 0;

    void run()
    {
        // First start: the scan. The registry is saved once every plug-in has been checked.
        if (! start())
            return;
        const auto registryFile = config.getChildFile ("pluginregistry.cfg");
        if (! program->waitForLog ([&] (const juce::String&) {
                registry = registryFile.loadFileAsString();
                return registry.contains ("Path=" + stereoUri + "\n") && registry.contains ("Path=" + monoUri + "\n");
            },
                                   patienceMs))
            return fail ("the first start registered no plug-ins of ours");
        program->stop();

        // Second start: nothing new to check, so the pipe works.
        if (! start() || ! connect())
            return;
        commands = command ("GetInfo: Type=Commands Format=JSON");
        if (! succeeded (commands))
            return fail ("GetInfo did not answer");
        factorySettings = config.getChildFile ("pluginsettings.cfg").loadFileAsString();
        program->stop();

        // The settings each effect is to run with, as its current settings.
        auto lines = juce::StringArray::fromLines (factorySettings);
        for (const auto* c : { &stereoCase, &monoCase })
        {
            const auto at = lines.indexOf (settingsGroup (c->effectName, "CurrentSettings"));
            if (at < 0 || ! lines[at + 1].startsWith ("Parameters="))
                return fail (juce::String ("no current settings for ") + c->effectName);
            lines.set (at + 1, parametersLine (c->settings));
        }
        if (! config.getChildFile ("pluginsettings.cfg").replaceWithText (lines.joinIntoString ("\n") + "\n"))
            return fail ("could not write pluginsettings.cfg");

        // Third start: each file through its effect and out again.
        if (! start() || ! connect())
            return;
        for (const auto* c : { &stereoCase, &monoCase })
        {
            for (const auto& step : { "Import2: Filename=\"" + inputs[c->uri].getFullPathName() + "\"", juce::String ("SelectAll:"),
                                      juce::String (c->commandId) + ": Use_Preset=\"<Current Settings>\"",
                                      "Export2: Filename=\"" + exported[c->uri].getFullPathName() + "\" NumChannels=" + juce::String (c->numChannels),
                                      juce::String ("SelectAll:"), juce::String ("RemoveTracks:") })
            {
                const auto answer = command (step);
                if (! succeeded (answer))
                    return fail (step + " gave: " + answer);
            }
        }
        program->stop();
    }

    // A fresh audacity.cfg each time: the script module enabled without a question (its path and
    // date as Audacity checks them), no welcome dialog, float WAV export, a private temporary
    // folder, and no projects to recover from the start before.
    bool start()
    {
        pipe.removeOld();
        const auto temporary = folder.getChildFile ("audacity-temp");
        temporary.deleteRecursively();
        const juce::String settings = "PrefsVersion=1.1.1r1\n"
                                      "[Version]\nMajor=3\nMinor=2\nMicro=4\n"
                                      "[GUI]\nShowSplashScreen=0\n"
                                      "[Warnings]\nMixMono=0\nMixStereo=0\nMixUnknownChannels=0\n"
                                      "[Directories]\nTempDir="
                                      + temporary.getFullPathName() + "\n"
                                      + "[FileFormats]\nExportFormat_SF1=65542\n"
                                        "[FileFormats/ExportFormat_SF1_Type]\nWAV_10000=6\n"
                                        "[Module]\nmod-script-pipe=1\n"
                                        "[ModulePath]\nmod-script-pipe="
                                      + scriptModule.getFullPathName() + "\n"
                                      + "[ModuleDateTime]\nmod-script-pipe=" + isoModificationTime (scriptModule) + "\n";
        if (! temporary.createDirectory() || ! config.getChildFile ("audacity.cfg").replaceWithText (settings))
        {
            fail ("could not write audacity.cfg");
            return false;
        }

        program.reset();
        program = std::make_unique<ExternalProgram> (
            std::vector<std::string> { ZOLQJR_ENV, "-C", folder.getFullPathName().toStdString(), ZOLQJR_PRIVATE_DISPLAY, audacity.toStdString() },
            environment, folder.getChildFile ("audacity-" + juce::String (++starts) + ".log"));
        if (! program->started())
        {
            fail ("Audacity did not start");
            return false;
        }
        return true;
    }

    // Commands that come before Audacity has finished starting are answered with an empty line:
    // a harmless command goes first until it gets a real answer.
    bool connect()
    {
        if (! pipe.connect (*program, patienceMs))
        {
            fail ("Audacity's script pipe did not open");
            return false;
        }
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) patienceMs;
        juce::String answer;
        while (program->isRunning() && juce::Time::getMillisecondCounter() < end)
        {
            answer = command ("Help: Command=Help");
            if (succeeded (answer))
                return true;
            if (answer != "\n")
                break;
            juce::Thread::sleep (200);
        }
        fail ("Audacity does not answer its script pipe (its last answer: " + answer.quoted() + ")");
        return false;
    }

    juce::String command (const juce::String& text) { return pipe.send (text, patienceMs); }

    void fail (const juce::String& what)
    {
        failure = what + " (start " + juce::String (starts) + "); Audacity said:\n" + (program ? program->logText().getLastCharacters (3000) : juce::String());
        if (program)
            program->stop();
    }
};

class AudacityTest : public testing::Test
{
protected:
    static inline juce::File folder;
    static inline std::unique_ptr<AudacitySession> session;

    static void SetUpTestSuite()
    {
        if (audacity.isEmpty() || ! juce::File (audacity).existsAsFile())
            return;
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zolqjr-audacity-" + juce::Uuid().toString());
        folder.createDirectory();
        session = std::make_unique<AudacitySession> (folder);
    }

    static void TearDownTestSuite()
    {
        session.reset();
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    void SetUp() override
    {
        if (session == nullptr)
            GTEST_SKIP() << "Audacity is not installed";
        ASSERT_TRUE (session->failure.isEmpty()) << session->failure;
    }

    void expectTheSoundOf (const Case& c)
    {
        juce::AudioBuffer<float> output;
        double rate = 0.0;
        ASSERT_TRUE (WavFile::read (session->exported[c.uri], output, rate));
        EXPECT_EQ (rate, sampleRate);
        ASSERT_EQ (output.getNumChannels(), c.numChannels);
        ASSERT_EQ (output.getNumSamples(), (int) (3 * sampleRate));

        const auto expected = renderedFromStart (session->inputs[c.uri], c.settings);
        const auto contrast = renderedFromStart (session->inputs[c.uri], c.contrast);
        ASSERT_EQ (expected.getNumChannels(), c.numChannels);
        ASSERT_EQ (contrast.getNumChannels(), c.numChannels);

        // Audacity's output is the renderer's to the last bit (measured): the same code, started
        // at the same sample and fed in float, whatever the block lengths. The tolerance leaves
        // room for float rounding only. A COMPRESS 1 dB away differs by 1.7e-2 at 24 dB and by
        // 7e-4 at 48 dB, where the gain reduction flattens out (measured).
        const float tolerance = 1.0e-5f;
        const auto difference = largestDifference (output, expected);
        const auto contrastDifference = largestDifference (output, contrast);
        EXPECT_LT (difference, tolerance);
        EXPECT_GT (contrastDifference, 10.0f * tolerance) << "a COMPRESS 1 dB away sounds alike";
        EXPECT_GT (largestDifference (output, testSignal (c.numChannels)), 0.01f) << "the effect left the sound alone";
    }
};

TEST_F (AudacityTest, AcceptsBothPluginsAtStartUp)
{
    // The plug-ins the start-up check refused are saved as invalid and disabled (the
    // "Incompatible plugin(s)" report lists them); ours are valid, enabled processing effects.
    for (const auto* c : { &stereoCase, &monoCase })
    {
        SCOPED_TRACE (c->uri);
        const auto entry = registryEntry (session->registry, c->uri);
        ASSERT_FALSE (entry.empty()) << "not in the registry";
        EXPECT_EQ (entry.at ("Name"), c->effectName);
        EXPECT_EQ (entry.at ("Vendor"), "Quillmoor");
        EXPECT_EQ (entry.at ("Valid"), "1");
        EXPECT_EQ (entry.at ("Enabled"), "1");
        EXPECT_EQ (entry.at ("EffectType"), "Process");
        EXPECT_EQ (entry.at ("EffectFamily"), "LV2");
    }

    // And scripting offers them as commands.
    const auto json = juce::JSON::parse (session->commands.upToLastOccurrenceOf ("]", true, false));
    std::map<juce::String, juce::String> names;
    if (const auto* list = json.getArray())
        for (const auto& item : *list)
            names[item["id"].toString()] = item["name"].toString();
    ASSERT_GT (names.size(), 100u) << session->commands.substring (0, 500);
    EXPECT_EQ (names["Zolqjr"], "ZOLQjr");
    EXPECT_EQ (names["ZolqjrMono"], "ZOLQjr Mono");
}

TEST_F (AudacityTest, ListsTheControlsWithTheirDefaults)
{
    // Audacity's own list of an LV2 effect's parameters: the input control ports by name (spaces
    // as underscores) with their defaults, written when it first loads the effect. The meters'
    // output ports are not among them.
    const std::map<juce::String, double> defaults { { "Compress", 0.0 }, { "Makeup", 0.0 }, { "Timing", 1.0 }, { "Meter", 0.0 }, { "Power", 1.0 }, { "Slow_GR_Meter", 1.0 } };
    for (const auto* c : { &stereoCase, &monoCase })
        EXPECT_EQ (parametersIn (session->factorySettings, settingsGroup (c->effectName, "FactoryDefaults")), defaults) << c->effectName;
}

TEST_F (AudacityTest, StereoEffectSoundsAsTheRendererAtCompress24Slow)
{
    expectTheSoundOf (stereoCase);
}

TEST_F (AudacityTest, MonoEffectSoundsAsTheRendererAtTheRangesEnds)
{
    expectTheSoundOf (monoCase);
}
}
