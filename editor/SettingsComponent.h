#pragma once

#include "editor/LookAndFeelSettings.h"
#include "settings/SettingsFile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The "GLOBAL SETTINGS" panel: edits the five per-user preferences on its right, shows the
// credits on its left. Its working values change as the user clicks, so the editor that polls
// them shows a change at once; "save" writes the file, "X" reloads it.
class SettingsComponent : public juce::Component,
                          public juce::Button::Listener,
                          public juce::Slider::Listener,
                          public juce::ComboBox::Listener
{
public:
    SettingsComponent();
    ~SettingsComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    void readSettingsFile();
    void writeSettingsFile();

    // Working values, read by the editor on every timer tick.
    GlobalSettings workingValues;

    static constexpr size_t numToggleButtons = 6;
    static constexpr size_t numLabels = 16;

private:
    // Puts the working values into the controls: the toggle pairs at once, the box and the
    // slider with asynchronous notification, which writes their values back.
    void showWorkingValues();
    // The values as the controls show them, which the file takes on "save".
    GlobalSettings shownValues() const;
    std::unique_ptr<juce::TextButton> makeTextButton (const char* name, const char* text);

    LookAndFeelSettings lookAndFeel;
    std::unique_ptr<juce::Label> titleLabel;
    std::unique_ptr<juce::TextButton> saveButton;
    std::unique_ptr<juce::Slider> sensitivitySlider;
    std::array<std::unique_ptr<juce::TextButton>, numToggleButtons> toggleButtons;
    std::unique_ptr<juce::ComboBox> knobModeBox;
    std::unique_ptr<juce::TextButton> cancelButton;
    std::array<std::unique_ptr<juce::Label>, numLabels> labels;
    std::unique_ptr<juce::HyperlinkButton> link;
    juce::Image logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsComponent)
};
