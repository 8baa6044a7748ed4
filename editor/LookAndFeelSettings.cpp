#include "editor/LookAndFeelSettings.h"

#include "editor/Palette.h"

namespace
{
using Palette::lightGrey, Palette::nearBlack, Palette::transparent;

struct ColourSetting
{
    int id;
    juce::uint32 argb;
};

const ColourSetting colourSettings[] = {
    { juce::TextButton::buttonColourId, nearBlack },
    { juce::TextButton::buttonOnColourId, lightGrey },
    { juce::TextButton::textColourOffId, lightGrey },
    { juce::TextButton::textColourOnId, nearBlack },
    { juce::ComboBox::backgroundColourId, transparent },
    { juce::ComboBox::textColourId, nearBlack },
    { juce::ComboBox::outlineColourId, transparent },
    { juce::ComboBox::buttonColourId, transparent },
    { juce::ComboBox::arrowColourId, transparent },
    { juce::PopupMenu::backgroundColourId, nearBlack },
    { juce::PopupMenu::textColourId, lightGrey },
    { juce::PopupMenu::highlightedBackgroundColourId, lightGrey },
    { juce::PopupMenu::highlightedTextColourId, nearBlack },
    { juce::Slider::thumbColourId, nearBlack },
    { juce::Slider::trackColourId, lightGrey },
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
