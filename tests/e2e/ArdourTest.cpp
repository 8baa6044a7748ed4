#include "lv2/Lv2Ports.h"
#include "tests/common/TempHome.h"
#include "tests/e2e/ArdourSession.h"
#include "tests/e2e/ReferenceRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using Format = ArdourSession::Format;

namespace
{
// Two seconds of a tone stepping between -26 and -3 dBFS every quarter second, the channels
// a radian apart: each step shows how fast the compressor attacks and releases, and so
// which timing it runs.
juce::AudioBuffer<float> programme()
{
    juce::AudioBuffer<float> audio (2, static_cast<int> (2 * ArdourSession::sampleRate));
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const double level = (i / 12000) % 2 == 0 ? 0.05 : 0.7;
        for (int channel = 0; channel < 2; ++channel)
            audio.setSample (channel, i, static_cast<float> (level * std::sin (0.0712 * i + channel)));
    }
    return audio;
}

// The instance in Ardour has run on silence for an unknown time when the export starts, and
// the reference after a second of it: both are past the start-up transients (over within
// 50 ms), and what still differs is where the slow random drift stands, worth up to 2e-3 of
// a sample on this programme (renders after lead-ins of 60 ms to 2.7 s against the one of
// 1 s). A different timing changes samples by 0.17 or more.
constexpr float sameRender = 5e-3f;
constexpr float otherRender = 0.05f;

// Ardour holds controls as floats.
constexpr double controlTolerance = 1e-6;

struct Case
{
    Format format;
    int timing;
};

std::string nameOf (const Case& c)
{
    return std::string (c.format == Format::lv2 ? "LV2_" : "VST3_") + PluginSettings::timingNames[c.timing];
}

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << nameOf (c);
}

class ArdourTest : public testing::TestWithParam<Case>
{
protected:
    TempHome home;

    static const ArdourSession::Control* find (const std::vector<ArdourSession::Control>& controls,
                                               const juce::String& name)
    {
        for (const auto& control : controls)
            if (control.name == name)
                return &control;
        return nullptr;
    }
};

class ArdourAutomationTest : public testing::TestWithParam<Format>
{
protected:
    TempHome home;
};
}

// The TIME CONSTANTS entry and COMPRESS set in Ardour survive saving and reopening: Ardour's
// controls read them back (fast, slow and auto lie at the lower end, the middle and the upper end
// of the control's range: LV2 0, 1, 2 with the port's scale points; the VST3's choice), and the
// export is what zolqjr-render makes of the same audio with them. Ardour lists one switch for
// the plug-in's bypass (the LV2's Power port, the VST3's Bypass) and not the LV2's per-user meter
// setting, which is not automatable.
TEST_P (ArdourTest, TimingEntryAndCompressSurviveReopeningAndTheExportIsTheRender)
{
    const auto [format, timing] = GetParam();
    const double timingPlace = timing / 2.0;
    ArdourSession session (home.path(), format);

    // COMPRESS 24 dB, half way along its 0 to 48 dB.
    ASSERT_TRUE (session.create ({ { "Compress", 0.5 }, { "Timing", timingPlace } })) << session.lastLog();
    const auto audio = programme();
    ASSERT_TRUE (session.addImportedAudio (audio));

    const auto controls = session.readControls();
    const auto* compress = find (controls, "Compress");
    const auto* timingControl = find (controls, "Timing");
    ASSERT_NE (compress, nullptr) << session.lastLog();
    ASSERT_NE (timingControl, nullptr) << session.lastLog();
    EXPECT_NEAR (compress->place, 0.5, controlTolerance) << "Compress reads " << compress->value;
    EXPECT_NEAR (timingControl->place, timingPlace, controlTolerance) << "Timing reads " << timingControl->value;
    const auto bypassName = format == Format::lv2 ? "Power" : "Bypass";
    EXPECT_EQ (std::count_if (controls.begin(), controls.end(), [&] (const auto& c) { return c.name == bypassName; }),
               1);
    if (format == Format::lv2)
    {
        EXPECT_EQ (timingControl->value, timing);
        EXPECT_EQ (find (controls, "Slow GR Meter"), nullptr);
    }

    const auto mix = session.exportMix();
    ASSERT_EQ (mix.getNumChannels(), 2) << session.lastLog();
    ASSERT_EQ (mix.getNumSamples(), audio.getNumSamples());

    for (int t = 0; t < 3; ++t)
    {
        PluginSettings settings;
        settings.compress = 24.0f;
        settings.timing = t;
        const auto reference = renderedByTool (audio, ArdourSession::sampleRate, settings, home.path());
        ASSERT_EQ (reference.getNumSamples(), audio.getNumSamples());

        const float difference = largestDifference (mix, reference);
        if (t == timing)
            EXPECT_LT (difference, sameRender) << "against the " << PluginSettings::timingNames[t] << " render";
        else
            EXPECT_GT (difference, otherRender) << "against the " << PluginSettings::timingNames[t] << " render";
    }
}

// An automation lane on COMPRESS in Play mode is followed: 0 for the first second of the
// programme, then (after a 10 ms ramp) 40. Up to 0.95 s the export is what zolqjr-render makes
// with COMPRESS 0 (the LV2 follows the lane to the sample, as Ardour splits its cycles at the
// points; JUCE's VST3 wrapper takes the last value of a block for the whole block, so there the
// ramp starts up to a block early); the last half second lies at the level of the render with
// COMPRESS 40, some 15 dB below COMPRESS 0's.
TEST_P (ArdourAutomationTest, CompressFollowsItsLane)
{
    const auto format = GetParam();
    ArdourSession session (home.path(), format);
    const juce::int64 second = (juce::int64) ArdourSession::sampleRate;
    const double place40 = 40.0 / 48.0;
    ASSERT_TRUE (session.create ({ { "Timing", 0.0 } },
                                 { { "Compress", { { 0, 0.0 }, { second - 480, 0.0 }, { second, place40 }, { 2 * second, place40 } } } }))
        << session.lastLog();
    const auto audio = programme();
    ASSERT_TRUE (session.addImportedAudio (audio));

    const auto mix = session.exportMix();
    ASSERT_EQ (mix.getNumChannels(), 2) << session.lastLog();
    ASSERT_EQ (mix.getNumSamples(), audio.getNumSamples());

    PluginSettings settings;
    settings.timing = 0;
    const auto atCompress0 = renderedByTool (audio, ArdourSession::sampleRate, settings, home.path());
    settings.compress = 40.0f;
    const auto atCompress40 = renderedByTool (audio, ArdourSession::sampleRate, settings, home.path());
    ASSERT_EQ (atCompress40.getNumSamples(), audio.getNumSamples());

    const auto part = [] (const juce::AudioBuffer<float>& a, double from, double to) {
        const int start = (int) (from * ArdourSession::sampleRate), end = (int) (to * ArdourSession::sampleRate);
        juce::AudioBuffer<float> result (a.getNumChannels(), end - start);
        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            result.copyFrom (channel, 0, a, channel, start, end - start);
        return result;
    };
    const auto levelDb = [&] (const juce::AudioBuffer<float>& a) {
        const auto last = part (a, 1.5, 2.0);
        return juce::Decibels::gainToDecibels (last.getRMSLevel (0, 0, last.getNumSamples()));
    };

    EXPECT_LT (largestDifference (part (mix, 0.0, 0.95), part (atCompress0, 0.0, 0.95)), sameRender);
    ASSERT_GT (levelDb (atCompress0) - levelDb (atCompress40), 5.0f);
    EXPECT_NEAR (levelDb (mix), levelDb (atCompress40), 0.5f)
        << "COMPRESS 0 gives " << levelDb (atCompress0) << " dB";
}

INSTANTIATE_TEST_SUITE_P (Ardour, ArdourAutomationTest, testing::Values (Format::lv2, Format::vst3),
                          [] (const testing::TestParamInfo<Format>& c) {
                              return std::string (c.param == Format::lv2 ? "LV2" : "VST3");
                          });

// The mono plug-in is offered for a mono track: Ardour finds it by its URI, inserts it as one
// instance of one input and one output, and lists it by its name beside the stereo one.
TEST (ArdourMono, MonoPluginRunsOnAMonoTrack)
{
    TempHome home;
    ArdourSession session (home.path(), Format::lv2);
    const auto insert = session.insertOnMonoTrack (Lv2Ports::monoUri);
    EXPECT_TRUE (insert.inserted) << session.lastLog();
    EXPECT_EQ (insert.inputs, 1);
    EXPECT_EQ (insert.outputs, 1);
    EXPECT_EQ (insert.instances, 1);
    EXPECT_TRUE (insert.listedNames.contains ("ZOLQjr Mono")) << insert.listedNames.joinIntoString (", ");
    EXPECT_TRUE (insert.listedNames.contains ("ZOLQjr")) << insert.listedNames.joinIntoString (", ");
}

INSTANTIATE_TEST_SUITE_P (Ardour, ArdourTest,
                          testing::Values (Case { Format::lv2, 0 }, Case { Format::lv2, 1 }, Case { Format::lv2, 2 },
                                           Case { Format::vst3, 0 }, Case { Format::vst3, 1 },
                                           Case { Format::vst3, 2 }),
                          [] (const testing::TestParamInfo<Case>& c) { return nameOf (c.param); });
