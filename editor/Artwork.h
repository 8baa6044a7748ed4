#pragma once

#include <juce_graphics/juce_graphics.h>

// The front panel's bitmaps, decoded from the PNGs compiled into the plug-in.
// The large images are decoded once per process and shared by every editor.
class Artwork
{
public:
    static juce::Image background();
    static juce::Image knobFilmstrip();
    static juce::Image timingSwitchFilmstrip();
    static juce::Image vuFace (bool lit);
    static juce::Image power (bool on);
    static juce::Image needleShadow();
    static juce::Image logo();

    Artwork() = delete;
};
