#include "editor/LookAndFeelSettings.h"

namespace
{
constexpr juce::uint32 dark = 0xf1181818;
constexpr juce::uint32 light = 0xffc7c9c9;
constexpr juce::uint32 clear = 0x00000000;

struct ColourSetting
{
    int id;
    juce::uint32 argb;
};

const ColourSetting colourSettings[] = {
    { juce::TextButton::buttonColourId, dark },
    { juce::TextButton::buttonOnColourId, light },
    { juce::TextButton::textColourOffId, light },
    { juce::TextButton::textColourOnId, dark },
    { juce::ComboBox::backgroundColourId, clear },
    { juce::ComboBox::textColourId, dark },
    { juce::ComboBox::outlineColourId, clear },
    { juce::ComboBox::buttonColourId, clear },
    { juce::ComboBox::arrowColourId, clear },
    { juce::PopupMenu::backgroundColourId, dark },
    { juce::PopupMenu::textColourId, light },
    { juce::PopupMenu::highlightedBackgroundColourId, light },
    { juce::PopupMenu::highlightedTextColourId, dark },
    { juce::Slider::thumbColourId, dark },
    { juce::Slider::trackColourId, light },
};
} // namespace

LookAndFeelSettings::LookAndFeelSettings()
{
    for (const auto& setting : colourSettings)
        setColour (setting.id, juce::Colour (setting.argb));
}

void LookAndFeelSettings::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
}
