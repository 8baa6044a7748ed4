/*
 * Drives the settings panel through its named child controls and checks that three places agree as
 * they should: the controls, the panel's working values and the settings file. Edits reach the
 * working values at once, save writes the file, and cancel loads the file again, or the defaults
 * where there is none; both hide the panel. Button clicks and control notifications arrive through
 * the message queue, so the helpers deliver pending messages before a test looks at the result.
 * The remaining tests check layout, credits and the painted background.
 */
#include "editor/SettingsComponent.h"
#include "settings/SettingsFile.h"
#include "tests/common/ComponentTestSupport.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Looks through the direct children and returns the first label with exactly this text. It throws
// when there is none, so the test fails with the missing text in its message and callers need no
// null check.
juce::Label& labelShowing (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            if (label->getText() == text)
                return *label;

    throw std::runtime_error (("no label " + text).toStdString());
}

void click (juce::Component& parent, const juce::String& buttonName)
{
    // triggerClick posts the click as a message, so nothing has changed until the messages are
    // delivered.
    childNamed<juce::Button> (parent, buttonName).triggerClick();
    deliverMessages();
}

// What the panel's controls show, in the file's terms.
struct Shown
{
    float sensitivity;
    // Counted from 0, with -1 for no selection. The box's item ids start one higher: id 3 in
    // changeEverything gives mode 2.
    int knobModeIndex;
    bool tooltips, meterSlow, knobValues;
};

void expectShown (juce::Component& panel, const Shown& expected)
{
    const auto on = [&panel] (const char* name) { return childNamed<juce::Button> (panel, name).getToggleState(); };

    // The slider holds the float value the file gave, widened exactly.
    EXPECT_EQ (childNamed<juce::Slider> (panel, "sliderSetKnobSensitivity").getValue(), (double) expected.sensitivity);
    EXPECT_EQ (childNamed<juce::ComboBox> (panel, "comboboxKnobMode").getSelectedItemIndex(), expected.knobModeIndex);
    // Both buttons of a pair are checked, so a pair that is wholly on or wholly off fails too.
    EXPECT_EQ (on ("buttonSetTooltipsYes"), expected.tooltips);
    EXPECT_EQ (on ("buttonSetTooltipsNo"), ! expected.tooltips);
    EXPECT_EQ (on ("buttonSetGRmeterSlow"), expected.meterSlow);
    EXPECT_EQ (on ("buttonSetGRmeterFast"), ! expected.meterSlow);
    EXPECT_EQ (on ("buttonSetShowKnobValuesYes"), expected.knobValues);
    EXPECT_EQ (on ("buttonSetShowKnobValuesNo"), ! expected.knobValues);
}

void expectWorkingValues (const SettingsComponent& panel, const GlobalSettings& expected)
{
    const auto& working = panel.workingValues;
    // The working sensitivity is the slider's value; the window takes it as a float.
    EXPECT_EQ ((float) working.knobSensitivity, (float) expected.knobSensitivity);
    EXPECT_EQ (working.knobMode, expected.knobMode);
    EXPECT_EQ (working.tooltipsEnabled, expected.tooltipsEnabled);
    EXPECT_EQ (working.grMeterSlow, expected.grMeterSlow);
    EXPECT_EQ (working.knobValuesVisible, expected.knobValuesVisible);
}

void expectFile (const GlobalSettings& expected)
{
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_TRUE (getSettingsFile().existsAsFile());
    const auto read = readGlobalSettings (getSettingsFile());
    // Compared without a cast: the text 0.55 in the file must read back equal to 0.55f, so the
    // reader has to round to 32 bits.
    EXPECT_EQ (read.knobSensitivity, expected.knobSensitivity);
    EXPECT_EQ (read.knobMode, expected.knobMode);
    EXPECT_EQ (read.tooltipsEnabled, expected.tooltipsEnabled);
    EXPECT_EQ (read.grMeterSlow, expected.grMeterSlow);
    EXPECT_EQ (read.knobValuesVisible, expected.knobValuesVisible);
}

// Changes every control away from the defaults, as a user would.
void changeEverything (SettingsComponent& panel)
{
    click (panel, "buttonSetTooltipsYes");
    click (panel, "buttonSetGRmeterFast");
    click (panel, "buttonSetShowKnobValuesNo");
    // sendNotification queues the callback for the box, and for the slider below, so the panel
    // hears of both changes when the messages are delivered at the end.
    childNamed<juce::ComboBox> (panel, "comboboxKnobMode").setSelectedId (3, juce::sendNotification);
    childNamed<juce::Slider> (panel, "sliderSetKnobSensitivity").setValue (0.55, juce::sendNotification);
    deliverMessages();
}

struct SettingsComponentTest : ::testing::Test
{
    // A new fixture is built for each test, so no settings file carries over from one test to the
    // next. It exists before the test body creates a panel, which looks for the file there.
    TempHome home;
};
} // namespace

TEST_F (SettingsComponentTest, FirstRunShowsTheDefaultsAndOnlySaveCreatesTheFile)
{
    SettingsComponent panel;
    deliverMessages();

    expectShown (panel, { 1.0f, 0, false, true, true });
    expectWorkingValues (panel, { 1.0f, 0, false, true, true });
    EXPECT_EQ (childNamed<juce::ComboBox> (panel, "comboboxKnobMode").getText(), "vertical");
    // Not even the folder may appear: opening the panel reads settings but leaves the disk
    // untouched.
    EXPECT_FALSE (getSettingsFile().getParentDirectory().exists());

    click (panel, "buttonSetTooltipsYes");
    EXPECT_FALSE (getSettingsFile().exists()) << "changes are not saved before \"save\"";

    // A JUCE component starts hidden, so the panel is shown first; otherwise the check that save
    // hides it would pass without save doing anything.
    panel.setVisible (true);
    click (panel, "buttonSetSave");
    expectFile ({ 1.0f, 0, true, true, true });
    EXPECT_FALSE (panel.isVisible());
}

TEST_F (SettingsComponentTest, SaveWritesWhatTheControlsShow)
{
    SettingsComponent panel;
    changeEverything (panel);
    expectWorkingValues (panel, { 0.55f, 2, true, false, false });

    click (panel, "buttonSetSave");
    expectFile ({ 0.55f, 2, true, false, false });
    // The file holds the slider's own double, not its 32-bit working copy (0.550000011920929).
    EXPECT_TRUE (getSettingsFile().loadFileAsString().contains ("setKnobSensitivity=\"0.55\""));
}

TEST_F (SettingsComponentTest, CancelRestoresTheFileOrTheDefaults)
{
    struct Case
    {
        const char* name;
        bool saved;
        GlobalSettings expected;
    };
    // Without a file, all five values must return from what changeEverything set. In the saved
    // case tooltips and meter speed already match it, so sensitivity, knob mode and knob values
    // are the ones that prove the reload.
    const Case cases[] = {
        { "no file", false, { 1.0f, 0, false, true, true } },
        { "saved file", true, { 0.7f, 1, true, false, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both cases share the fixture's home, so each one settles whether the file exists before
        // its panel is built.
        getSettingsFile().deleteFile();
        if (c.saved)
        {
            ASSERT_TRUE (writeGlobalSettings (getSettingsFile(), { 0.7, 1, true, false, true }));
        }

        SettingsComponent panel;
        changeEverything (panel);
        panel.setVisible (true);

        click (panel, "buttonSetCancel");
        const auto& e = c.expected;
        expectWorkingValues (panel, e);
        expectShown (panel,
                     { (float) e.knobSensitivity, e.knobMode, e.tooltipsEnabled, e.grMeterSlow, e.knobValuesVisible });
        EXPECT_FALSE (panel.isVisible());
        EXPECT_EQ (getSettingsFile().existsAsFile(), c.saved) << "cancel must not write";
    }
}

TEST_F (SettingsComponentTest, AnotherPanelSeesASaveOnlyAfterCancel)
{
    // Both panels are built while there is no file, so both start from the defaults.
    SettingsComponent saving, other;
    deliverMessages();

    changeEverything (saving);
    click (saving, "buttonSetSave");
    expectWorkingValues (other, { 1.0f, 0, false, true, true });

    // Cancel reads the file as it is now, not as it was when the panel opened: this panel began at
    // sensitivity 1.0 and ends at 0.55, which the other one saved.
    click (other, "buttonSetCancel");
    expectWorkingValues (other, { 0.55f, 2, true, false, false });
}

TEST_F (SettingsComponentTest, UnknownKnobModeSelectsNothingAndIsSavedAsMinusOne)
{
    // Mode 7 matches no item in the box. It is written as given, since the writer does not limit
    // the mode.
    ASSERT_TRUE (writeGlobalSettings (getSettingsFile(), { 1.2, 7, false, true, false }));

    SettingsComponent panel;
    deliverMessages();
    auto& box = childNamed<juce::ComboBox> (panel, "comboboxKnobMode");
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_EQ (box.getText(), "");
    EXPECT_EQ (panel.workingValues.knobMode, 7) << "the value read stays in force";

    // Save takes the mode from the box, not from the working values. With nothing selected the
    // index is -1, so the 7 is lost even though the user changed nothing.
    click (panel, "buttonSetSave");
    expectFile ({ 1.2f, -1, false, true, false });
}

TEST_F (SettingsComponentTest, ClickingAPairsButtonsSetsItsValueAtOnce)
{
    struct Pair
    {
        const char* on;
        const char* off;
        // A pointer to member lets one loop check a different flag of the working values for each
        // pair.
        bool GlobalSettings::*value;
    };
    const Pair pairs[] = {
        { "buttonSetTooltipsYes", "buttonSetTooltipsNo", &GlobalSettings::tooltipsEnabled },
        { "buttonSetShowKnobValuesYes", "buttonSetShowKnobValuesNo", &GlobalSettings::knobValuesVisible },
        { "buttonSetGRmeterSlow", "buttonSetGRmeterFast", &GlobalSettings::grMeterSlow },
    };

    SettingsComponent panel;
    deliverMessages();

    // By default tooltips start off and the other two pairs start on. The click sequence covers
    // both changes and a repeated click on either button, whichever state the pair starts in.
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE (pair.on);
        auto& onButton = childNamed<juce::Button> (panel, pair.on);
        auto& offButton = childNamed<juce::Button> (panel, pair.off);

        // Clicking the selected button keeps it selected, so every click lands on the pair's value.
        const std::pair<juce::Button*, bool> clicks[] = {
            { &offButton, false },
            { &offButton, false },
            { &onButton, true },
            { &onButton, true },
            { &offButton, false },
        };
        for (const auto& [button, expected] : clicks)
        {
            button->triggerClick();
            deliverMessages();
            EXPECT_EQ (panel.workingValues.*pair.value, expected) << button->getName();
            EXPECT_EQ (onButton.getToggleState(), expected);
            EXPECT_EQ (offButton.getToggleState(), ! expected);
        }
    }
}

TEST_F (SettingsComponentTest, LayoutIsProportionalToThePanelsSize)
{
    SettingsComponent panel;
    // A size other than the default 600 by 350, so bounds that were fixed for the default would
    // fail.
    panel.setSize (721, 403);

    struct Case
    {
        const char* name;
        juce::Rectangle<int> bounds;
    };
    // The tooltips pair must meet without a gap or overlap after rounding: Yes ends at 532 + 72 =
    // 604, where No begins.
    const Case cases[] = {
        { "buttonSetSave", { 437, 336, 117, 44 } },
        { "buttonSetCancel", { 680, 3, 36, 33 } },
        { "buttonSetTooltipsYes", { 532, 62, 72, 32 } },
        { "buttonSetTooltipsNo", { 604, 62, 72, 32 } },
        { "buttonSetGRmeterFast", { 602, 215, 72, 32 } },
        { "sliderSetKnobSensitivity", { 535, 267, 141, 25 } },
        { "comboboxKnobMode", { 531, 115, 141, 25 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (childNamed<juce::Component> (panel, c.name).getBounds(), c.bounds) << c.name;

    EXPECT_EQ (labelShowing (panel, "GLOBAL SETTINGS").getBounds(), juce::Rectangle<int> (282, 0, 435, 40));
    // Two labels carry this text; labelShowing returns the first in child order, so the second
    // one's bounds are not checked here.
    EXPECT_EQ (labelShowing (panel, "Mara Quell").getBounds(), juce::Rectangle<int> (126, 228, 144, 40));

    // The box's text fills the whole box: there is no arrow.
    auto& box = childNamed<juce::ComboBox> (panel, "comboboxKnobMode");
    ASSERT_EQ (box.getNumChildComponents(), 1);
    EXPECT_EQ (box.getChildComponent (0)->getBounds(), box.getLocalBounds());
}

TEST_F (SettingsComponentTest, CreditsNameTheModelVersionAndSite)
{
    SettingsComponent panel;

    // Finding a label by its text and then checking its name ties the two together. The version is
    // spelled out below, so it has to change along with the text in the panel.
    EXPECT_EQ (labelShowing (panel, "ZOLQjr").getName(), "Model label");
    EXPECT_EQ (labelShowing (panel, "1.8.0").getName(), "Version label");

    // Counted over all children, because labelShowing would stop at the first match.
    int designerLabels = 0;
    for (auto* child : panel.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            designerLabels += label->getText() == "Mara Quell" ? 1 : 0;
    EXPECT_EQ (designerLabels, 2) << "the designer is named for DSP and for GUI";

    juce::HyperlinkButton* link = nullptr;
    for (auto* child : panel.getChildren())
        if (auto* l = dynamic_cast<juce::HyperlinkButton*> (child))
            link = l;
    // Ends the test here if there is no link, before the pointer is used.
    ASSERT_NE (link, nullptr);
    EXPECT_EQ (link->getButtonText(), "quillmoor.com");
    EXPECT_EQ (link->getURL().toString (false), "https://quillmoor.com");
    EXPECT_EQ (link->getTooltip(), "https://quillmoor.com");
}

TEST_F (SettingsComponentTest, PaintLaysTheBandAndDividerOverTheBackground)
{
    SettingsComponent panel; // 600 by 350
    juce::Image image (juce::Image::ARGB, 600, 350, true);
    {
        juce::Graphics g (image);
        // paint draws the panel without its child controls, so the pill behind the knob-mode box
        // can be probed. The inner scope closes the Graphics context before any pixel is read.
        panel.paint (g);
    }

    struct Probe
    {
        const char* what;
        int x, y;
        juce::uint32 argb;
    };
    // The divider has two colours: dark where it crosses the light band, and the band's own light
    // grey below it.
    const Probe probes[] = {
        { "heading band", 100, 15, 0xffcfcfcf },
        { "divider through the band", 232, 15, 0xff2e2e2e },
        { "divider below the band", 233, 200, 0xffcfcfcf },
        { "pill behind the knob-mode box", 500, 110, 0xffcfcfcf },
        { "gradient end colour below its end", 450, 320, 0xff0d0d0d },
        { "outline", 300, 348, 0xffcfcfcf },
    };
    // Flat areas are filled with one solid colour, so pixels compare exactly.
    for (const auto& p : probes)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), p.argb) << p.what;

    // The gradient runs top to bottom, so without the logo every row of its area (29, 61, 177, 40)
    // would match the background at x = 10.
    int logoPixels = 0;
    for (int y = 61; y < 101; ++y)
        for (int x = 29; x < 206; ++x)
            logoPixels += image.getPixelAt (x, y) != image.getPixelAt (10, y) ? 1 : 0;
    // The area holds 177 * 40 = 7080 pixels, so about 7 % must differ. That shows a logo is there
    // without fixing its exact drawing.
    EXPECT_GT (logoPixels, 500);
}
