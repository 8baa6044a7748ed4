/*
 * Runs an installed host program on a generated WAV file and compares its output, sample by
 * sample, with what RenderTool makes of the same file inside the test process. Each case names a
 * host and a channel count, which decides both the test signal and the plug-in URI. The host's
 * files and log live in a TempHome. Two comparisons complete each other: equal settings must match
 * closely, and a different compress value must not.
 */
#include "lv2/Lv2Ports.h"
#include "tests/common/TempHome.h"
#include "tests/e2e/ExternalProgram.h"
#include "tools/common/WavFile.h"
#include "tools/render/RenderTool.h"

#include <gtest/gtest.h>

#include <cmath>

// Debian's command-line LV2 hosts, lv2file and lv2apply, which give a plug-in no feature at
// all, render files through the built plug-ins as zolqjr-render renders them.
namespace
{
constexpr double sampleRate = 48000.0;

// A second of a tone stepping between -26 and -3 dBFS every quarter second.
juce::AudioBuffer<float> programme (int numChannels)
{
    juce::AudioBuffer<float> audio (numChannels, (int) sampleRate);
    // At 48000 samples a second, i / 12000 counts quarter seconds: samples 0 to 11999 have
    // amplitude 0.05, 12000 to 23999 have 0.7, and so on. Adding the channel number shifts the
    // second channel by one radian, so that swapped or duplicated channels would show.
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < numChannels; ++channel)
            audio.setSample (channel, i, (float) (((i / 12000) % 2 == 0 ? 0.05 : 0.7) * std::sin (0.0712 * i + channel)));
    return audio;
}

// Only compress varies between calls; the slow timing is the counterpart of the timing value 1
// given to the hosts. A failed render or unreadable output gives an empty buffer.
juce::AudioBuffer<float> renderedByTool (const juce::File& input, const juce::File& output, float compress)
{
    ProgressBar silent (stderr, false);
    const juce::StringArray arguments { "--compress", juce::String (compress), "--timing", "slow", "--format", "float",
                                        "--force", input.getFullPathName(), output.getFullPathName() };
    juce::AudioBuffer<float> rendered;
    double rate = 0.0;
    if (RenderTool::run (arguments, silent).exitCode != 0 || ! WavFile::read (output, rendered, rate))
        return {};
    return rendered;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Buffers of different shape count as infinitely far apart, so a host that drops a channel or
    // changes the length cannot pass the closeness check.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return INFINITY;
    float largest = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));
    return largest;
}

struct Case
{
    const char* host;
    int numChannels;
};

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << c.host << (c.numChannels == 1 ? " mono" : " stereo");
}

class Lv2CommandLineTest : public testing::TestWithParam<Case>
{
};
}

TEST_P (Lv2CommandLineTest, RendersAsTheRenderTool)
{
    const auto [host, numChannels] = GetParam();
    const auto program = juce::File ("/usr/bin").getChildFile (host);
    if (! program.existsAsFile())
        GTEST_SKIP() << host << " is not installed";

    TempHome home;
    const auto input = home.path().getChildFile ("input.wav");
    const auto output = home.path().getChildFile ("output.wav");
    ASSERT_TRUE (WavFile::write (programme (numChannels), sampleRate, 32, input));

    const std::string uri = numChannels == 1 ? Lv2Ports::monoUri : Lv2Ports::stereoUri;
    std::vector<std::string> arguments { program.getFullPathName().toStdString(), "-i", input.getFullPathName().toStdString(),
                                         "-o", output.getFullPathName().toStdString() };
    // The two hosts spell a control value differently: lv2file takes symbol and value joined by a
    // colon, lv2apply takes them as separate arguments. Both expect the plug-in's URI last.
    if (std::string (host) == "lv2file")
        arguments.insert (arguments.end(), { "-p", "compress:24", "-p", "timing:1", uri });
    else
        arguments.insert (arguments.end(), { "-c", "compress", "24", "-c", "timing", "1", uri });

    // LV2_PATH lists folders that contain bundles, not bundles themselves, hence the parent
    // folder.
    const auto bundles = juce::File (ZOLQJR_LV2_BUNDLE).getParentDirectory().getFullPathName().toStdString();
    const auto log = home.path().getChildFile ("host.log");
    ASSERT_EQ (ExternalProgram::run (arguments, { { "LV2_PATH", bundles } }, log, 120000), 0) << log.loadFileAsString();

    juce::AudioBuffer<float> hosted;
    double rate = 0.0;
    ASSERT_TRUE (WavFile::read (output, hosted, rate));
    EXPECT_EQ (rate, sampleRate);

    // The same processing on the same blocks' settings: the samples agree to the file's precision.
    EXPECT_LT (largestDifference (hosted, renderedByTool (input, home.path().getChildFile ("same.wav"), 24.0f)), 1e-6f);
    // Shows that the comparison can tell settings apart: 20 instead of 24 must move some sample by
    // more than 0.01, ten thousand times the tolerance above.
    EXPECT_GT (largestDifference (hosted, renderedByTool (input, home.path().getChildFile ("other.wav"), 20.0f)), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Hosts, Lv2CommandLineTest,
                          testing::Values (Case { "lv2file", 2 }, Case { "lv2file", 1 }, Case { "lv2apply", 2 },
                                           Case { "lv2apply", 1 }),
                          [] (const testing::TestParamInfo<Case>& info) {
                              // GoogleTest allows only letters, digits and underscores here, so
                              // the name is built apart from PrintTo's text with its space:
                              // lv2file with one channel becomes lv2file_mono.
                              return std::string (info.param.host) + (info.param.numChannels == 1 ? "_mono" : "_stereo");
                          });
