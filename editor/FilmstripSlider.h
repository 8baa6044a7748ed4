#pragma once

#include "editor/Artwork.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn as one frame out of a vertical strip of pre-rendered images. A
// double-click or an Option-click resets it to resetValue; Shift makes the wheel move it by
// single steps.
class FilmstripSlider : public juce::Slider
{
public:
    explicit FilmstripSlider (const juce::String& name);

    // Takes the strip of frames stacked from top to bottom; an invalid image leaves the
    // vector knob in place.
    void setFilmstrip (const juce::Image& image, int frames);

    // Frame i of a filmstrip kept as separate frames, in the set asked for.
    using FrameSource = juce::Image (*) (int frame, Artwork::Resolution resolution);
    // Takes the frames from a source instead of a strip: each paint asks it for the frame
    // shown, in the set the screen wants, so a set is decoded only where it is drawn.
    void setFrames (FrameSource source, int frames);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;

    double resetValue = 0.0;
    juce::Image filmstrip;
    FrameSource frameSource = nullptr;
    int numFrames = 0;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    void paintVectorKnob (juce::Graphics& g, double proportion);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider)
};
