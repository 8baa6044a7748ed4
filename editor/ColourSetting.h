#pragma once

#include "editor/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iterator>

/** One colour of a look-and-feel, by JUCE colour id. */
struct ColourSetting
{
    int id;
    juce::uint32 argb;
};

/** The combo boxes and their pop-up menus, alike in both looks of the window: a combo box is drawn
    over the artwork, so only its dark text shows, and its menu is dark with light text. */
constexpr ColourSetting menuColours[] = {
    { juce::ComboBox::backgroundColourId, Palette::transparent },
    { juce::ComboBox::textColourId, Palette::nearBlack },
    { juce::ComboBox::outlineColourId, Palette::transparent },
    { juce::ComboBox::buttonColourId, Palette::transparent },
    { juce::ComboBox::arrowColourId, Palette::transparent },
    { juce::PopupMenu::backgroundColourId, Palette::nearBlack },
    { juce::PopupMenu::textColourId, Palette::lightGrey },
    { juce::PopupMenu::highlightedBackgroundColourId, Palette::lightGrey },
    { juce::PopupMenu::highlightedTextColourId, Palette::nearBlack },
};

/** Sets every colour of a table on a look-and-feel. */
template <typename Table>
void setColours (juce::LookAndFeel& lookAndFeel, const Table& table)
{
    for (const ColourSetting& setting : table)
        lookAndFeel.setColour (setting.id, juce::Colour (setting.argb));
}
