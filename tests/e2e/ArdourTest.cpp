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
}

// Ardour 7.3 shows the TIME CONSTANTS choice as a plain control over its range (it reads no scale
// points for LV2 parameters and none for VST3 ones): fast, slow and auto lie at its lower end,
// its middle and its upper end. After the session is saved and reopened, the export must be
// what zolqjr-render makes of the same audio with the chosen entry and COMPRESS. For VST3,
// Ardour's own controls give the values back and list one Bypass. For an LV2 parameter
// of this kind (a patch property) Ardour 7.3 stores no value, and its control holds only what
// Ardour itself last set, never what the plug-in reports: after reopening it reads 0 whatever
// the plug-in does, and the export is what shows that the plug-in kept the values.
TEST_P (ArdourTest, TimingEntryAndCompressSurviveReopeningAndTheExportIsTheRender)
{
    const auto [format, timing] = GetParam();
    const double timingPlace = timing / 2.0;
    ArdourSession session (home.path(), format);

    // COMPRESS 24 dB, half way along its 0 to 48 dB.
    ASSERT_TRUE (session.create ({ { "Compress", 0.5 }, { "Timing", timingPlace } })) << session.lastLog();
    const auto audio = programme();
    ASSERT_TRUE (session.addImportedAudio (audio));

    if (format == Format::vst3)
    {
        const auto controls = session.readControls();
        const auto* compress = find (controls, "Compress");
        const auto* timingControl = find (controls, "Timing");
        ASSERT_NE (compress, nullptr) << session.lastLog();
        ASSERT_NE (timingControl, nullptr) << session.lastLog();
        EXPECT_NEAR (compress->place, 0.5, controlTolerance) << "Compress reads " << compress->value;
        EXPECT_NEAR (timingControl->place, timingPlace, controlTolerance) << "Timing reads " << timingControl->value;
        EXPECT_EQ (std::count_if (controls.begin(), controls.end(), [] (const auto& c) { return c.name == "Bypass"; }),
                   1);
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

INSTANTIATE_TEST_SUITE_P (Ardour, ArdourTest,
                          testing::Values (Case { Format::lv2, 0 }, Case { Format::lv2, 1 }, Case { Format::lv2, 2 },
                                           Case { Format::vst3, 0 }, Case { Format::vst3, 1 },
                                           Case { Format::vst3, 2 }),
                          [] (const testing::TestParamInfo<Case>& c) { return nameOf (c.param); });
