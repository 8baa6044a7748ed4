#include "editor/LookAndFeelSettings.h"

#include "editor/ColourSetting.h"
#include "editor/Palette.h"

namespace
{
using Palette::lightGrey, Palette::nearBlack;

// the settings panel's own (its yes/no buttons are toggles: dark when off, light when on); the
// menus' colours are in menuColours
constexpr ColourSetting colourSettings[] = {
    { juce::TextButton::buttonColourId, nearBlack },
    { juce::TextButton::buttonOnColourId, lightGrey },
    { juce::TextButton::textColourOffId, lightGrey },
    { juce::TextButton::textColourOnId, nearBlack },
    { juce::Slider::thumbColourId, nearBlack },
    { juce::Slider::trackColourId, lightGrey },
};
} // namespace

LookAndFeelSettings::LookAndFeelSettings()
{
    setColours (*this, menuColours);
    setColours (*this, colourSettings);
}

void LookAndFeelSettings::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
}
