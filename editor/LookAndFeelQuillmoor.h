#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Colours and fonts of the plug-in window's standard widgets: light grey text on the
// photographic panel, dark pop-up menus, text buttons without a background.
class LookAndFeelQuillmoor : public juce::LookAndFeel_V3
{
public:
    LookAndFeelQuillmoor();
    ~LookAndFeelQuillmoor() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getPopupMenuFont() override;
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;
    // Draws the artwork's doubled twin of a button's image where the screen wants that set.
    void drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton& button) override;

    // Base font height in pixels of labels, pop-up menus and text buttons.
    float fontSize = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelQuillmoor)
};
