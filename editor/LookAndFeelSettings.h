#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings panel's look: dark buttons that turn light when selected, and a knob-mode box
// that is only its centred text on the light pill the panel paints behind it.
class LookAndFeelSettings : public juce::LookAndFeel_V3
{
public:
    LookAndFeelSettings();

    // The box has no arrow, so its text gets the whole box.
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
};
