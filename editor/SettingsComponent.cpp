/*
 * Builds the settings panel from tables of labels and toggle buttons whose bounds are fractions of
 * the panel, so painting and layout both scale through one rounding helper. Values run from the
 * file into workingValues, from there into the controls, and each user change comes back through
 * the listener callbacks. Saving takes the values from the controls instead of workingValues;
 * cancelling reads the file again and refreshes the controls. Both then hide the panel without
 * destroying it. The constructor needs its order: children first, then the size, then the values.
 */
#include "editor/SettingsComponent.h"

#include "editor/Artwork.h"

#include <cmath>

namespace
{
const char* const designerName = "Mara Quell";
const char* const siteText = "quillmoor.com";
const char* const siteAddress = "https://quillmoor.com";

constexpr juce::uint32 captionColour = 0xffcfcfcf;
constexpr juce::uint32 headingColour = 0xff2e2e2e;
// Equal to captionColour, yet separate: this one colours the border, heading band, pill, divider
// and link, the other only label text.
constexpr juce::uint32 paleColour = 0xffcfcfcf;

// A child's bounds or a painted area as fractions of the panel's width and height.
struct Fractions
{
    double x, y, width, height;
};

// Halves go to the even neighbour, whatever the floating-point rounding mode is.
int roundHalfToEven (double value)
{
    // The tie test looks at the lower neighbour: 2.5 has 2 below it, which is even, and stays 2;
    // 3.5 has 3 below it and becomes 4.
    const auto below = std::floor (value);
    const auto rest = value - below;
    const auto roundUp = rest > 0.5 || (rest == 0.5 && std::fmod (below, 2.0) != 0.0);
    return (int) below + (roundUp ? 1 : 0);
}

// Position and size are rounded separately. At 600 by 350 the save button's { 0.6067, 0.8343,
// 0.1617, 0.1086 } becomes x 364, y 292, width 97, height 38.
juce::Rectangle<int> scaled (const Fractions& f, int width, int height)
{
    return { roundHalfToEven (f.x * width),
             roundHalfToEven (f.y * height),
             roundHalfToEven (f.width * width),
             roundHalfToEven (f.height * height) };
}

struct LabelSpec
{
    const char* name;
    const char* text;
    juce::uint32 colour;
    // Chooses the font size, weight and justification in makeLabel(); the colour is set
    // separately.
    bool heading;
    Fractions bounds;
};

// The first row is the panel's title; the others are created after the controls.
const std::array<LabelSpec, SettingsComponent::numLabels + 1> labelSpecs { {
    { "new label", "GLOBAL SETTINGS", headingColour, true, { 0.3917, 0.0, 0.6033, 0.1 } },
    { "new label", "Enable Tooltips", captionColour, false, { 0.4133, 0.16, 0.32, 0.0629 } },
    { "new label", "Knob-Mode", captionColour, false, { 0.4133, 0.2886, 0.32, 0.0629 } },
    { "new label", "Show & Edit Values", captionColour, false, { 0.4133, 0.4114, 0.32, 0.0629 } },
    { "new label", "GR-Meter Speed", captionColour, false, { 0.4133, 0.5371, 0.32, 0.0629 } },
    { "new label", "Mouse-Drag Sensitivity", captionColour, false, { 0.4133, 0.66, 0.32, 0.0629 } },
    { "new label", "high", captionColour, false, { 0.72, 0.7171, 0.09, 0.0629 } },
    { "new label", "low", captionColour, false, { 0.895, 0.7171, 0.09, 0.0629 } },
    { "DSP label", "DSP:", captionColour, false, { 0.02, 0.5657, 0.14, 0.1 } },
    { "Version label", "version:", captionColour, false, { 0.02, 0.4457, 0.14, 0.1 } },
    { "new label", "CREDITS", headingColour, true, { 0.0, 0.0, 0.3867, 0.1 } },
    { "GUI label", "GUI:", captionColour, false, { 0.02, 0.6857, 0.14, 0.1 } },
    { "Model label", "model:", captionColour, false, { 0.02, 0.3257, 0.14, 0.1 } },
    { "Model label", "ZOLQjr", captionColour, false, { 0.175, 0.3257, 0.2, 0.1 } },
    { "Version label", JucePlugin_VersionString, captionColour, false, { 0.175, 0.4457, 0.2, 0.1 } },
    { "DSP label", designerName, captionColour, false, { 0.175, 0.5657, 0.2, 0.1 } },
    { "GUI label", designerName, captionColour, false, { 0.175, 0.6857, 0.2, 0.1 } },
} };

// Each toggle button of a pair sets one working value when clicked. The buttons of a pair sit
// side by side, joined, and form a radio group of their own.
struct ToggleSpec
{
    const char* name;
    const char* text;
    // A pointer to a member, so that one loop can read or write whichever flag the row names.
    bool GlobalSettings::*value;
    bool valueWhenClicked;
    Fractions bounds;
};

// Order matters: the two rows of a pair must be neighbours with the left button first, because the
// constructor derives the radio group from i / 2 and the joined edge from i % 2. Rows 4 and 5,
// "slow" and "fast", both get group 3 and both set grMeterSlow. A row left out would still compile
// and be filled with null pointers.
const std::array<ToggleSpec, SettingsComponent::numToggleButtons> toggleSpecs { {
    { "buttonSetTooltipsYes", "yes", &GlobalSettings::tooltipsEnabled, true, { 0.7383, 0.1543, 0.1, 0.08 } },
    { "buttonSetTooltipsNo", "no", &GlobalSettings::tooltipsEnabled, false, { 0.8383, 0.1543, 0.1, 0.08 } },
    { "buttonSetShowKnobValuesYes", "yes", &GlobalSettings::knobValuesVisible, true, { 0.7383, 0.4057, 0.1, 0.08 } },
    { "buttonSetShowKnobValuesNo", "no", &GlobalSettings::knobValuesVisible, false, { 0.835, 0.4057, 0.1, 0.08 } },
    { "buttonSetGRmeterSlow", "slow", &GlobalSettings::grMeterSlow, true, { 0.7383, 0.5343, 0.1, 0.08 } },
    { "buttonSetGRmeterFast", "fast", &GlobalSettings::grMeterSlow, false, { 0.835, 0.5343, 0.1, 0.08 } },
} };

// The position in this list is the knobMode value that is saved, so reordering the items would
// change the meaning of files already written.
const char* const knobModeItems[] = { "vertical", "horizontal", "vert. & hor." };

std::unique_ptr<juce::Label> makeLabel (const LabelSpec& row)
{
    auto label = std::make_unique<juce::Label> (row.name, row.text);
    label->setFont (juce::Font (row.heading ? 22.0f : 14.0f, juce::Font::plain)
                        .withTypefaceStyle (row.heading ? "Bold" : "Regular"));
    label->setJustificationType (row.heading ? juce::Justification::centred : juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colour (row.colour));
    label->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    return label;
}
} // namespace

SettingsComponent::SettingsComponent()
{
    setLookAndFeel (&lookAndFeel);
    // Must come before showWorkingValues() below, which copies these values into the controls.
    readSettingsFile();

    titleLabel = makeLabel (labelSpecs[0]);
    addAndMakeVisible (*titleLabel);

    saveButton = makeTextButton ("buttonSetSave", "save");

    sensitivitySlider = std::make_unique<juce::Slider> ("sliderSetKnobSensitivity");
    // The interval of 0.0 makes the slider continuous. The range is set before any value, because
    // JUCE limits a slider's value to its range.
    sensitivitySlider->setRange (0.3, 1.8, 0.0);
    sensitivitySlider->setSliderStyle (juce::Slider::LinearHorizontal);
    sensitivitySlider->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    sensitivitySlider->addListener (this);
    addAndMakeVisible (*sensitivitySlider);

    for (size_t i = 0; i < numToggleButtons; ++i)
    {
        const auto& row = toggleSpecs[i];
        const auto joinedEdge = i % 2 == 0 ? juce::Button::ConnectedOnRight : juce::Button::ConnectedOnLeft;
        toggleButtons[i] = makeTextButton (row.name, row.text);
        toggleButtons[i]->setConnectedEdges (joinedEdge);
        // Groups are numbered from 1, since JUCE takes 0 to mean no radio group: buttons 0 and 1
        // form group 1, buttons 2 and 3 group 2.
        toggleButtons[i]->setRadioGroupId ((int) i / 2 + 1);
    }

    knobModeBox = std::make_unique<juce::ComboBox> ("comboboxKnobMode");
    knobModeBox->setEditableText (false);
    knobModeBox->setJustificationType (juce::Justification::centred);
    knobModeBox->setTextWhenNothingSelected ({});
    // Item ids start at 1 because JUCE reserves 0 for "nothing selected"; the rest of the class
    // uses the zero-based index.
    for (int i = 0; i < (int) std::size (knobModeItems); ++i)
        knobModeBox->addItem (knobModeItems[i], i + 1);
    knobModeBox->addListener (this);
    addAndMakeVisible (*knobModeBox);

    cancelButton = makeTextButton ("buttonSetCancel", "X");

    // Row 0 of the table is the title made above, so label i takes row i + 1.
    for (size_t i = 0; i < numLabels; ++i)
    {
        labels[i] = makeLabel (labelSpecs[i + 1]);
        addAndMakeVisible (*labels[i]);
    }

    link = std::make_unique<juce::HyperlinkButton> (siteText, juce::URL (siteAddress));
    link->setTooltip (siteAddress);
    link->setColour (juce::HyperlinkButton::textColourId, juce::Colour (paleColour));
    addAndMakeVisible (*link);

    logo = Artwork::logo();

    // Calls resized(), which dereferences every child, so all of them must exist by now.
    setSize (600, 350);

    // Within a radio group, clicking the button that is already on leaves it on, so a pair cannot
    // be clicked into having neither.
    for (auto& button : toggleButtons)
        button->setClickingTogglesState (true);

    showWorkingValues();

    for (auto& button : toggleButtons)
        button->setWantsKeyboardFocus (false);
    knobModeBox->setWantsKeyboardFocus (false);
    saveButton->setWantsKeyboardFocus (false);
    cancelButton->setWantsKeyboardFocus (false);
}

SettingsComponent::~SettingsComponent()
{
    // The look-and-feel is a member and is destroyed before the Component base, so it must be
    // detached first.
    setLookAndFeel (nullptr);
}

std::unique_ptr<juce::TextButton> SettingsComponent::makeTextButton (const char* name, const char* text)
{
    // The caller must keep the returned pointer: the parent component lists the button as a child
    // but does not own it.
    auto button = std::make_unique<juce::TextButton> (name);
    button->setButtonText (text);
    button->addListener (this);
    addAndMakeVisible (*button);
    return button;
}

void SettingsComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto area = [w, h] (const Fractions& f) { return scaled (f, w, h); };
    const auto bounds = getLocalBounds().toFloat();

    // Both ends have x = 0, so the gradient runs straight down. At a height of 350 it goes from y
    // = 34 to y = 293, with flat colour beyond either end.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2d2d2d), 0.0f, (float) roundHalfToEven (0.0974 * h),
                                             juce::Colour (0xff0d0d0d), 0.0f, (float) roundHalfToEven (0.8368 * h),
                                             false));
    g.fillRoundedRectangle (bounds, 10.0f);

    g.setColour (juce::Colour (paleColour));
    // The line is centred on the component's edge, so the outer half of its 5 pixels is clipped
    // away.
    g.drawRoundedRectangle (bounds, 10.0f, 5.0f);

    // The light pill behind the knob-mode box, and the divider between credits and settings.
    g.fillRoundedRectangle (area ({ 0.7367, 0.2771, 0.2, 0.08 }).toFloat(), 10.0f);
    g.fillRect (area ({ 0.3867, 0.095, 0.0033, 0.9 }));

    // JUCE draws images with the current colour's opacity, so an opaque colour keeps the logo
    // solid.
    g.setColour (juce::Colours::black);
    const auto logoArea = area ({ 0.0483, 0.1743, 0.295, 0.1143 });
    // The image to draw may differ in size from the stored logo, so the source area below is taken
    // from it and not from the logo.
    const auto drawnLogo = Artwork::forDrawing (g, logo);
    g.drawImage (drawnLogo, logoArea.getX(), logoArea.getY(), logoArea.getWidth(), logoArea.getHeight(),
                 0, 0, drawnLogo.getWidth(), drawnLogo.getHeight());

    // The heading band, with the divider continued through it.
    g.setColour (juce::Colour (paleColour));
    // Painted after the frame and gradient, covering them. At a height of 350 the band spans y = 2
    // to 35, and the dark divider drawn next reaches 36, so it crosses the whole band.
    g.fillRect (juce::Rectangle<int> (0, roundHalfToEven (0.0057 * h), w, roundHalfToEven (0.0943 * h)));
    g.setColour (juce::Colour (headingColour));
    g.fillRect (area ({ 0.3867, 0.0, 0.0033, 0.104 }));
}

void SettingsComponent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    struct Row
    {
        juce::Component* child;
        Fractions bounds;
    };
    // Built on each call from the live child pointers, which is why none may be null when the size
    // changes.
    const Row controls[] = {
        { saveButton.get(), { 0.6067, 0.8343, 0.1617, 0.1086 } },
        { sensitivitySlider.get(), { 0.7417, 0.6629, 0.195, 0.0629 } },
        { knobModeBox.get(), { 0.7367, 0.2857, 0.195, 0.0629 } },
        { cancelButton.get(), { 0.9433, 0.0086, 0.05, 0.0829 } },
        { link.get(), { 0.0, 0.8486, 0.3883, 0.0686 } },
    };

    for (const auto& row : controls)
        row.child->setBounds (scaled (row.bounds, w, h));

    for (size_t i = 0; i < numToggleButtons; ++i)
        toggleButtons[i]->setBounds (scaled (toggleSpecs[i].bounds, w, h));

    titleLabel->setBounds (scaled (labelSpecs[0].bounds, w, h));
    for (size_t i = 0; i < numLabels; ++i)
        labels[i]->setBounds (scaled (labelSpecs[i + 1].bounds, w, h));
}

// Save and cancel return early; any other button is looked up among the toggles. The radio group
// also reports the button it switches off, but before the clicked one, so the clicked button's
// value is written last and stands.
void SettingsComponent::buttonClicked (juce::Button* button)
{
    if (button == saveButton.get())
    {
        writeSettingsFile();
        setVisible (false);
        return;
    }

    if (button == cancelButton.get())
    {
        // Edits reached workingValues as they were made, so dropping them means reading the file
        // over them and then resetting the controls.
        readSettingsFile();
        showWorkingValues();
        setVisible (false);
        return;
    }

    for (size_t i = 0; i < numToggleButtons; ++i)
        if (button == toggleButtons[i].get())
            workingValues.*toggleSpecs[i].value = toggleSpecs[i].valueWhenClicked;
}

// Runs for the user's drags and also for the asynchronous notification that showWorkingValues()
// asks for.
void SettingsComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == sensitivitySlider.get())
        workingValues.knobSensitivity = slider->getValue();
}

void SettingsComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == knobModeBox.get())
        workingValues.knobMode = box->getSelectedItemIndex();
}

void SettingsComponent::readSettingsFile()
{
    // Replaces the whole set at once, so unsaved edits are lost; the controls keep their old state
    // until showWorkingValues() runs.
    workingValues = readGlobalSettings (getSettingsFile());
}

void SettingsComponent::writeSettingsFile()
{
    writeGlobalSettings (getSettingsFile(), shownValues());
}

// This differs from the working values where the box has no selection: -1 is written then.
// Each flag is the state of its pair's "yes" or "slow" button.
GlobalSettings SettingsComponent::shownValues() const
{
    GlobalSettings shown;
    shown.knobSensitivity = sensitivitySlider->getValue();
    shown.knobMode = knobModeBox->getSelectedItemIndex();
    // Only the rows with valueWhenClicked true are read, one per pair; the partner's state is
    // simply the opposite.
    for (size_t i = 0; i < numToggleButtons; ++i)
        if (toggleSpecs[i].valueWhenClicked)
            shown.*toggleSpecs[i].value = toggleButtons[i]->getToggleState();
    return shown;
}

void SettingsComponent::showWorkingValues()
{
    // Exactly one button of each pair matches: with tooltipsEnabled false, "yes" compares false
    // with true and goes off, "no" compares false with false and goes on.
    for (size_t i = 0; i < numToggleButtons; ++i)
        toggleButtons[i]->setToggleState (workingValues.*toggleSpecs[i].value == toggleSpecs[i].valueWhenClicked,
                                          juce::dontSendNotification);

    // An index without an item, such as 3, leaves the box empty.
    knobModeBox->setSelectedItemIndex (workingValues.knobMode, juce::sendNotificationAsync);
    // The slider limits what it is given: 2.5 would show as 1.8, and the notification would then
    // put 1.8 into workingValues.
    sensitivitySlider->setValue (workingValues.knobSensitivity, juce::sendNotificationAsync);
}
