// Presets loaded through Ardour 7.3's own preset calls (headless, on the Dummy backend). A
// VST3 whose controller calls the host back from inside the state load hangs this Ardour for
// good: each run has a deadline, so that a hang fails in a minute instead of holding the suite.
#include "processor/FactoryPresets.h"
#include "tests/common/TempHome.h"
#include "tests/e2e/ArdourSession.h"

#include <gtest/gtest.h>

using Format = ArdourSession::Format;

namespace
{
// The script runs in seconds; a minute leaves room for a loaded machine.
constexpr int presetDeadlineMs = 60000;

// Ardour holds controls as floats.
constexpr double controlTolerance = 1e-6;
// A preset file holds its values as text: well within a twentieth of a 0.1 step (1/480 of the
// COMPRESS and MAKE-UP ranges).
constexpr double presetTolerance = 1e-4;

class ArdourPresetTest : public testing::TestWithParam<Format>
{
protected:
    TempHome home;

    static double placeOf (const std::vector<ArdourSession::Control>& controls, const juce::String& name)
    {
        for (const auto& control : controls)
            if (control.name == name)
                return control.place;
        ADD_FAILURE() << "no control " << name;
        return -1.0;
    }
};

std::string nameOf (const testing::TestParamInfo<Format>& info)
{
    return info.param == Format::lv2 ? "LV2" : "VST3";
}
}

// Ardour's "New Preset" with COMPRESS 12 dB, MAKE-UP +24 dB and TIME CONSTANTS auto; then
// COMPRESS and MAKE-UP moved; then the preset chosen again: Ardour lives and its controls,
// which its generic view and automation show, hold the preset's values.
TEST_P (ArdourPresetTest, UserPresetMadeInArdourLoadsItsValuesBack)
{
    ArdourSession session (home.path(), GetParam());
    const auto run = session.loadPresets ({ { "Compress", 0.25 }, { "Makeup", 0.75 }, { "Timing", 1.0 } }, "my24",
                                          { { "Compress", 0.8 }, { "Makeup", 0.1 } }, { "my24" }, presetDeadlineMs);

    ASSERT_TRUE (run.finished) << "Ardour hung or failed:\n"
                               << session.lastLog();
    EXPECT_TRUE (run.saved);
    EXPECT_TRUE (run.presets.contains ("my24")) << run.presets.joinIntoString (", ");
    ASSERT_EQ (run.loaded.count ("my24"), 1u) << session.lastLog();
    const auto& controls = run.loaded.at ("my24");
    EXPECT_NEAR (placeOf (controls, "Compress"), 0.25, controlTolerance);
    EXPECT_NEAR (placeOf (controls, "Makeup"), 0.75, controlTolerance);
    EXPECT_NEAR (placeOf (controls, "Timing"), 1.0, controlTolerance);
}

// Every factory preset chosen from Ardour's preset list, one after the other, sets its three
// values: the LV2's from the bundle, the VST3's from the preset files installed where Ardour
// looks for them.
TEST_P (ArdourPresetTest, FactoryPresetsChosenInArdourSetTheirValues)
{
    ArdourSession session (home.path(), GetParam());
    if (GetParam() == Format::vst3)
    {
        ASSERT_TRUE (session.addUserVst3Presets (juce::File (ZOLQJR_VST3_PRESETS_DIR)));
    }
    juce::StringArray names;
    for (const auto& preset : FactoryPresets::presets)
        names.add (preset.name);

    const auto run = session.loadPresets ({}, {}, {}, names, presetDeadlineMs);

    ASSERT_TRUE (run.finished) << "Ardour hung or failed:\n"
                               << session.lastLog();
    for (const auto& preset : FactoryPresets::presets)
    {
        SCOPED_TRACE (preset.name);
        ASSERT_EQ (run.loaded.count (preset.name), 1u) << "Ardour lists: " << run.presets.joinIntoString (", ");
        const auto& controls = run.loaded.at (preset.name);
        EXPECT_NEAR (placeOf (controls, "Compress"), ParameterTable::compress.normalised (preset.compress), presetTolerance);
        EXPECT_NEAR (placeOf (controls, "Makeup"), ParameterTable::makeup.normalised (preset.makeup), presetTolerance);
        EXPECT_NEAR (placeOf (controls, "Timing"), preset.timing / 2.0, presetTolerance);
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourPresetTest, testing::Values (Format::vst3, Format::lv2), nameOf);
