/*
 * Supplies the colours and fonts of the window's widgets and draws its labels and image buttons.
 * The constructor stores the colours in this object, where widgets look up those they do not set
 * themselves. The fonts all start from fontSize, and drawLabel asks getLabelFont for its own, so
 * the measured and the drawn text agree.
 */
#include "editor/LookAndFeelQuillmoor.h"

#include "editor/Artwork.h"
#include "editor/ColourSetting.h"
#include "editor/Palette.h"

namespace
{
using Palette::lightGrey, Palette::nearBlack, Palette::transparent, Palette::needleBrown;

// the main window's own; the menus' colours are in menuColours
constexpr ColourSetting colourTable[] = {
    { juce::PopupMenu::headerTextColourId, lightGrey },
    { juce::TextEditor::backgroundColourId, transparent },
    { juce::TextEditor::highlightColourId, nearBlack },
    { juce::TextEditor::highlightedTextColourId, lightGrey },
    { juce::TextEditor::textColourId, nearBlack },
    { juce::TextEditor::focusedOutlineColourId, transparent },
    { juce::Label::backgroundColourId, transparent },
    { juce::Label::textColourId, lightGrey },
    { juce::Label::backgroundWhenEditingColourId, lightGrey },
    { juce::Label::outlineWhenEditingColourId, lightGrey },
    { juce::TextButton::buttonColourId, lightGrey },
    { juce::TextButton::textColourOffId, lightGrey },
    { juce::TextButton::buttonOnColourId, lightGrey },
    { juce::TextButton::textColourOnId, lightGrey },
    { juce::Slider::thumbColourId, transparent },
    { juce::Slider::trackColourId, nearBlack },
    { juce::Slider::rotarySliderFillColourId, needleBrown },
};
} // namespace

LookAndFeelQuillmoor::LookAndFeelQuillmoor()
{
    // The order matters: a colour id found in both tables keeps the value from the second call,
    // the window's own.
    setColours (*this, menuColours);
    setColours (*this, colourTable);
}

void LookAndFeelQuillmoor::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
    // Text buttons on the panel show only their text.
}

juce::Font LookAndFeelQuillmoor::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // With fontSize at 12 the limit is 14: a button 20 high gets 12, one 30 high gets 14 instead
    // of 18.
    return juce::Font (juce::jmin (fontSize + 2.0f, (float) buttonHeight * 0.6f));
}

juce::Font LookAndFeelQuillmoor::getPopupMenuFont()
{
    return juce::Font (fontSize);
}

juce::Font LookAndFeelQuillmoor::getLabelFont (juce::Label&)
{
    return juce::Font (fontSize);
}

void LookAndFeelQuillmoor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto width = (float) label.getWidth();
    const auto height = (float) label.getHeight();

    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, height / 3.0f);

    // isEnabled() is false when the label or any of its parents is disabled.
    const auto enabled = label.isEnabled();

    // During an edit the open editor shows the text, so only the background and the outline are
    // drawn here.
    if (! label.isBeingEdited())
    {
        const auto alpha = enabled ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

        // Allows as many whole lines as fit, but at least one: an area 30 high with a font 12 high
        // gets two.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (enabled)
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    // Uses the colour set last. For a disabled label still being edited neither branch sets one,
    // so the outline takes the background colour.
    g.drawRect (label.getLocalBounds());
}

// The image must not be null, as it is dereferenced before the base class sees it.
void LookAndFeelQuillmoor::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW,
                                            int imageH, const juce::Colour& overlayColour, float imageOpacity,
                                            juce::ImageButton& button)
{
    // The base fits the image's own bounds into the area, so the larger twin lands in the same place.
    auto drawn = Artwork::forDrawing (g, *image);
    // The base class takes a pointer, so the chosen image is kept in a local that outlives the
    // call.
    juce::LookAndFeel_V3::drawImageButton (g, &drawn, imageX, imageY, imageW, imageH, overlayColour, imageOpacity,
                                           button);
}
