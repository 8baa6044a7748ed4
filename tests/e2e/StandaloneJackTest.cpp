#include "tests/common/TempHome.h"
#include "tests/e2e/DummyJackServer.h"
#include "tests/e2e/JackLoopback.h"
#include "tests/e2e/ReferenceRender.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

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

// Level in dB of a channel between two times, as the median of its periods' RMS levels, so
// that a period the server dropped on a loaded machine does not count.
double levelDb (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds)
{
    std::vector<double> levels;
    const int period = DummyJackServer::periodFrames;
    for (int start = static_cast<int> (fromSeconds * sampleRate); start + period <= toSeconds * sampleRate;
         start += period)
        levels.push_back (juce::Decibels::gainToDecibels (audio.getRMSLevel (0, start, period), -200.0f));
    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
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

    // Two seconds of a 1 kHz tone at -6 dBFS in both channels.
    juce::AudioBuffer<float> tone (2, static_cast<int> (2 * sampleRate));
    for (int i = 0; i < tone.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            tone.setSample (
                channel, i,
                static_cast<float> (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate)));

    JackLoopback loopback (jack.name(), tone);
    ASSERT_TRUE (loopback.isOpen());

    // The app has opened its JACK device once its outputs reach the server's playback ports.
    const auto end = juce::Time::getMillisecondCounter() + 60000;
    while (loopback.connectionsOf ("ZOLQjr:out_2").empty() && app->isRunning()
           && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (50);

    const std::vector<std::string> stereoPorts { "ZOLQjr:in_1", "ZOLQjr:in_2", "ZOLQjr:out_1", "ZOLQjr:out_2" };
    auto ports = loopback.portsMatching ("^ZOLQjr:");
    std::sort (ports.begin(), ports.end());
    ASSERT_EQ (ports, stereoPorts) << app->logText();
    EXPECT_EQ (loopback.connectionsOf ("ZOLQjr:out_1"), std::vector<std::string> { "system:playback_1" });

    ASSERT_TRUE (loopback.start ("ZOLQjr:in_1", "ZOLQjr:in_2", "ZOLQjr:out_1", "ZOLQjr:out_2"));
    const auto recording = loopback.waitForRecording (60000);
    ASSERT_EQ (recording.getNumSamples(), tone.getNumSamples());

    PluginSettings uncompressed = settings;
    uncompressed.compress = 0.0f;
    const auto compressedReference = renderedByTool (tone, sampleRate, settings, home.path());
    const auto uncompressedReference = renderedByTool (tone, sampleRate, uncompressed, home.path());
    ASSERT_EQ (compressedReference.getNumSamples(), tone.getNumSamples());

    // The last half second, when the compressor has settled; the app's output arrives a period
    // or two after the tone left, which a level over half a second does not see. Within 0.5 dB:
    // the app's level has come within 0.01 dB of the render's, the drift moves it by hundredths
    // of a dB, and COMPRESS 0 lies 11 dB higher.
    const double measured = levelDb (recording, 1.5, 2.0);
    const double expected = levelDb (compressedReference, 1.5, 2.0);
    const double atCompress0 = levelDb (uncompressedReference, 1.5, 2.0);
    EXPECT_NEAR (measured, expected, 0.5) << "the tone came back at " << measured << " dB";
    EXPECT_LT (measured, atCompress0 - 5.0) << "COMPRESS 0 gives " << atCompress0 << " dB";
}
