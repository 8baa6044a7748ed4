#include "tests/common/TempHome.h"
#include "tests/common/WaitUntil.h"
#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/EditorDriver.h"
#include "tests/e2e/JackLoopback.h"
#include "tests/e2e/PrivateDesktop.h"
#include "tests/e2e/ReferenceRender.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <iostream>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double sampleRate = DummyJackServer::sampleRate;

// The Standalone app's settings file as its audio settings leave it after a user chose JACK
// with the server's own ports, unmuted the input and turned the plug-in's controls.
bool writeAppSettings (const juce::File& home, const PluginSettings& settings)
{
    juce::PropertiesFile::Options options;
    options.applicationName = "ZOLQjr";
    options.filenameSuffix = ".settings";
    juce::PropertiesFile file (home.getChildFile (".config/ZOLQjr.settings"), options);

    juce::XmlElement audioSetup ("DEVICESETUP");
    audioSetup.setAttribute ("deviceType", "JACK");
    audioSetup.setAttribute ("audioOutputDeviceName", "system");
    audioSetup.setAttribute ("audioInputDeviceName", "system");
    file.setValue ("audioSetup", &audioSetup);
    file.setValue ("shouldMuteInput", false);
    file.setValue ("filterState", settings.stateText());
    return file.save();
}

// The app has opened its JACK device once its outputs reach the server's playback ports.
bool connected (JackLoopback& loopback, ExternalProgram& app)
{
    return waitUntil ([&] { return ! app.isRunning() || ! loopback.connectionsOf ("ZOLQjr:out_2").empty(); },
                      std::chrono::milliseconds (50), std::chrono::seconds (60))
           && app.isRunning();
}

// Plays the tone through the app and checks it comes back compressed as zolqjr-render compresses
// it with these settings. The last half second, when the compressor has settled; the app's
// output arrives a period or two after the tone left, which a level over half a second does not
// see. Within 0.5 dB: the app's level has come within 0.01 dB of the render's, the drift moves it
// by hundredths of a dB, and COMPRESS 0 lies 11 dB higher.
void expectCompressedAs (JackLoopback& loopback, const juce::AudioBuffer<float>& input, const PluginSettings& settings,
                         const juce::File& folder)
{
    ASSERT_TRUE (loopback.start ("ZOLQjr:in_1", "ZOLQjr:in_2", "ZOLQjr:out_1", "ZOLQjr:out_2"));
    const auto recording = loopback.waitForRecording (60000);
    ASSERT_EQ (recording.getNumSamples(), input.getNumSamples());

    PluginSettings uncompressed = settings;
    uncompressed.compress = 0.0f;
    const auto compressedReference = renderedByTool (input, sampleRate, settings, folder);
    const auto uncompressedReference = renderedByTool (input, sampleRate, uncompressed, folder);
    ASSERT_EQ (compressedReference.getNumSamples(), input.getNumSamples());

    const double measured = JackLoopback::settledLevelDb (recording);
    const double expected = JackLoopback::settledLevelDb (compressedReference);
    const double atCompress0 = JackLoopback::settledLevelDb (uncompressedReference);
    EXPECT_NEAR (measured, expected, 0.5) << "the tone came back at " << measured << " dB";
    EXPECT_LT (measured, atCompress0 - 5.0) << "COMPRESS 0 gives " << atCompress0 << " dB";
}
}

// The Standalone app, its settings set to JACK, appears on a JACK server as a client with a
// stereo pair of inputs and outputs, and a tone played into them comes back compressed as
// zolqjr-render compresses it.
TEST (StandaloneJack, IsAStereoJackClientAndCompresses)
{
    TempHome home;
    PluginSettings settings;
    settings.compress = 24.0f;
    settings.timing = 1;
    ASSERT_TRUE (writeAppSettings (home.path(), settings));

    // The app ends after the server, the test's own client before it.
    std::unique_ptr<ExternalProgram> app;
    DummyJackServer jack (home.path());
    ASSERT_TRUE (jack.isReady()) << jack.logText();

    auto environment = jack.environment();
    environment["HOME"] = home.path().getFullPathName().toStdString();
    app = std::make_unique<ExternalProgram> (onDisplay ({ ZOLQJR_STANDALONE }), environment,
                                             home.path().getChildFile ("app.log"));
    ASSERT_TRUE (app->started());

    const auto input = JackLoopback::testTone();
    JackLoopback loopback (jack.name(), input);
    ASSERT_TRUE (loopback.isOpen());

    ASSERT_TRUE (connected (loopback, *app)) << app->logText();

    const std::vector<std::string> stereoPorts { "ZOLQjr:in_1", "ZOLQjr:in_2", "ZOLQjr:out_1", "ZOLQjr:out_2" };
    auto ports = loopback.portsMatching ("^ZOLQjr:");
    std::sort (ports.begin(), ports.end());
    ASSERT_EQ (ports, stereoPorts) << app->logText();
    EXPECT_EQ (loopback.connectionsOf ("ZOLQjr:out_1"), std::vector<std::string> { "system:playback_1" });

    expectCompressedAs (loopback, input, settings, home.path());
}

// The app on a desktop of its own, on JACK, its window worked round after round as a person
// works it (knobs dragged and double-clicked, values typed into both read-outs, the settings
// panel opened and closed); then a tone comes back compressed with the values typed last, and
// the app ends cleanly when asked.
TEST (StandaloneJack, WindowWorkedRoundAfterRoundThenCompressesAsTyped)
{
    if (! PrivateDesktop::isInstalled())
        GTEST_SKIP() << "Xvfb, openbox, xdotool, x11-utils or ImageMagick is not installed";

    TempHome home;
    ASSERT_TRUE (writeAppSettings (home.path(), PluginSettings {}));
    PrivateDesktop desktop (home.path());
    ASSERT_TRUE (desktop.isReady()) << desktop.log();

    std::unique_ptr<ExternalProgram> app;
    DummyJackServer jack (home.path());
    ASSERT_TRUE (jack.isReady()) << jack.logText();
    auto environment = jack.environment();
    environment.insert (desktop.environment().begin(), desktop.environment().end());
    environment["HOME"] = home.path().getFullPathName().toStdString();
    app = std::make_unique<ExternalProgram> (std::vector<std::string> { ZOLQJR_STANDALONE }, environment,
                                             home.path().getChildFile ("app.log"));
    const auto input = JackLoopback::testTone();
    JackLoopback loopback (jack.name(), input);
    ASSERT_TRUE (loopback.isOpen());
    ASSERT_TRUE (connected (loopback, *app)) << app->logText();

    std::optional<juce::String> window;
    ASSERT_TRUE (waitUntil ([&] { return ! app->isRunning() || (window = desktop.windowTitled ("ZOLQjr")); },
                            std::chrono::milliseconds (50)));
    const auto frame = desktop.geometry (*window);
    ASSERT_TRUE (frame.has_value());
    // The Editor fills the window's width below the app's bar, at its standard size.
    const auto margin = (frame->width - EditorDriver::width) / 2;
    const PrivateDesktop::Point corner { frame->x + margin, frame->y + frame->height - EditorDriver::height - margin };

    PluginSettings typed;
    typed.compress = 24.0f;
    typed.makeup = 6.0f;
    EditorDriver editor (desktop, [&] { return app->isRunning(); });
    editor.keyboardGoesTo (*frame);
    // The settings panel opens from the logo and closes with its "X"; open, it covers this point.
    constexpr PrivateDesktop::Point logo { 357, 30 }, panelClose { 562, 29 }, underPanel { 210, 150 };
    auto at = [&] (PrivateDesktop::Point p) { return PrivateDesktop::Point { corner.x + p.x, corner.y + p.y }; };
    for (int round = 0; round < EditorDriver::rounds(); ++round)
    {
        const auto worked = editor.workRound (corner, round, typed.compress, typed.makeup);
        ASSERT_TRUE (worked.isEmpty()) << "round " << round << ": " << worked << "\n"
                                       << app->logText();
        const auto closedPanel = desktop.pixel (at (underPanel));
        ASSERT_TRUE (closedPanel.has_value());
        ASSERT_TRUE (desktop.click (at (logo)));
        ASSERT_TRUE (waitUntil ([&] { return ! app->isRunning() || desktop.pixel (at (underPanel)) != closedPanel; },
                                std::chrono::milliseconds (20)))
            << "round " << round << ": the settings panel never opened";
        ASSERT_TRUE (desktop.click (at (panelClose)));
        ASSERT_TRUE (waitUntil ([&] { return ! app->isRunning() || desktop.pixel (at (underPanel)) == closedPanel; },
                                std::chrono::milliseconds (20)))
            << "round " << round << ": the settings panel never closed";
    }
    RecordProperty ("clicks_made_again", editor.lostClicks());
    std::cout << "Clicks on a read-out made again: " << editor.lostClicks() << std::endl;
    ASSERT_TRUE (app->isRunning()) << app->logText();

    expectCompressedAs (loopback, input, typed, home.path());

    // Closed as a person closes it (the window manager's Alt+F4), the app ends by itself.
    ASSERT_TRUE (desktop.xdotool ({ "windowactivate", "--sync", window->toStdString(), "key", "alt+F4" }));
    EXPECT_EQ (app->waitForExit (60000), 0) << app->logText();
    for (const auto* sign : { "corrupted", "invalid pointer", "double free", "Aborted", "Segmentation", "assert" })
        EXPECT_FALSE (app->logText().containsIgnoreCase (sign)) << sign << "\n"
                                                                << app->logText();
}
