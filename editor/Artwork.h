#pragma once

#include "resources/Layout.h"

#include <juce_graphics/juce_graphics.h>

// The front panel's bitmaps, decoded from the PNGs compiled into the plug-in, in two sets:
// the standard one and one at twice its resolution for windows drawn larger on screen.
// Images are decoded when first asked for, once per process, and shared by every editor;
// the doubled knob's frames are decoded one by one when first shown and only the most
// recently shown ones are kept, and the standard knob strip is decoded when a window first
// draws one of its frames.
class Artwork
{
public:
    enum class Resolution
    {
        standard,
        doubled
    };

    static juce::Image background (Resolution resolution = Resolution::standard);
    static juce::Image knobFilmstrip();
    static juce::Image timingSwitchFilmstrip (Resolution resolution = Resolution::standard);
    static juce::Image vuFace (bool lit, Resolution resolution = Resolution::standard);
    static juce::Image power (bool on, Resolution resolution = Resolution::standard);
    static juce::Image needleShadow();
    static juce::Image logo (Resolution resolution = Resolution::standard);

    // One knob frame: 199 x 188 out of the strip, or 398 x 376 in the doubled set.
    static juce::Image knobFrame (int frame, Resolution resolution);
    static constexpr int knobFrames = Layout::knob::frames;
    static constexpr int keptDoubledKnobFrames = 12;

    // Window pixels per artwork pixel of the standard set, at the window's standard size.
    static constexpr float windowScale = (float) Layout::artwork::windowScale;

    // The doubled set wherever the standard one would be enlarged: where the context draws
    // one window pixel at more than 1 / windowScale physical pixels.
    static Resolution resolutionFor (juce::Graphics& g);

    // A standard image of the panel as the context should draw it: its doubled twin where
    // resolutionFor asks for that set, otherwise the image itself (also for any other image).
    static juce::Image forDrawing (juce::Graphics& g, const juce::Image& standard);

    Artwork() = delete;
};
