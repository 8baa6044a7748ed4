/*
 * Draws a slider as one picture per position and adds a reset click and a finer wheel to the JUCE
 * slider. The pictures come one by one from a function or together in a vertical strip, and
 * setting either kind replaces the other. paint turns the current value into a frame number and
 * stretches that frame over the component, or draws a vector knob when there are fewer than two
 * frames.
 */
#include "editor/FilmstripSlider.h"

#include <algorithm>

FilmstripSlider::FilmstripSlider (const juce::String& name)
    : juce::Slider (name)
{
    setBufferedToImage (true);
    setWantsKeyboardFocus (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 40, 20);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setSliderSnapsToMousePosition (false);
}

void FilmstripSlider::setFrames (FrameSource source, int frames)
{
    filmstrip = {};
    frameSource = source;
    // A null source or a negative count becomes 0 frames, which sends paint to the vector knob.
    numFrames = source != nullptr ? std::max (frames, 0) : 0;
    repaint();
}

void FilmstripSlider::setFilmstrip (const juce::Image& image, int frames)
{
    filmstrip = image;
    frameSource = nullptr;

    if (filmstrip.isValid() && frames > 0)
    {
        numFrames = frames;
        // Whole pixels only: a strip 1000 high with 30 frames gives 33, and its last 10 rows are
        // not drawn.
        frameHeight = filmstrip.getHeight() / frames;
        frameWidth = filmstrip.getWidth();
    }
    else
    {
        numFrames = 0;
    }

    repaint();
}

void FilmstripSlider::mouseDown (const juce::MouseEvent& e)
{
    if (isEnabled() && (e.mods.isAltDown() || e.getNumberOfClicks() > 1))
    {
        // A reset is one change gesture, as a drag is; the slider holds values on its steps.
        const juce::NormalisableRange<double> steps (getMinimum(), getMaximum(), getInterval());
        // The slider holds the snapped value, so the raw one might never match: from 0 in steps of
        // 0.5, a reset to 1.2 rests at 1.0.
        if (getValue() != steps.snapToLegalValue (resetValue))
        {
            const ScopedDragNotification gesture (*this);
            setValue (resetValue, juce::sendNotificationAsync);
        }
        return;
    }

    juce::Slider::mouseDown (e);
}

void FilmstripSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto factor = e.mods.isShiftDown() ? 0.01f : 1.0f;
    auto scaled = wheel;
    scaled.deltaX *= factor;
    scaled.deltaY *= factor;
    juce::Slider::mouseWheelMove (e, scaled);
}

void FilmstripSlider::paint (juce::Graphics& g)
{
    const auto proportion = valueToProportionOfLength (getValue());

    if ((! filmstrip.isValid() && frameSource == nullptr) || numFrames < 2)
    {
        paintVectorKnob (g, proportion);
        return;
    }

    // With 5 frames, a proportion of 0.6 gives 2.4 and so frame 2; 1.0 gives 4, the last.
    const auto frame = juce::roundToInt ((numFrames - 1) * proportion);

    if (! isEnabled())
        g.setOpacity (0.333f);

    if (frameSource != nullptr)
    {
        const auto image = frameSource (frame, Artwork::resolutionFor (g));
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
        return;
    }

    // A doubled strip has the same frames at twice the size.
    const auto strip = Artwork::forDrawing (g, filmstrip);
    // Frame sizes are the standard strip's: frame 3 of height 40 starts at 120 there, and at 240
    // where factor is 2.
    const auto factor = strip.getWidth() / frameWidth;
    g.drawImage (strip, 0, 0, getWidth(), getHeight(), 0, frame * frameHeight * factor, frameWidth * factor,
                 frameHeight * factor);
}

void FilmstripSlider::paintVectorKnob (juce::Graphics& g, double proportion)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto enabled = isEnabled();
    const auto shade = [enabled] (juce::Colour c) { return enabled ? c : c.darker (0.4f); };

    g.setColour (shade (findColour (juce::Slider::rotarySliderOutlineColourId)));
    g.fillRoundedRectangle (0.15f * w, 0.15f * w, 0.7f * w, h - 0.3f * w, 0.1f * h);

    g.setColour (shade (findColour (juce::Slider::rotarySliderFillColourId)));
    g.fillEllipse (0.16f * w, 0.16f * w, 0.68f * w, 0.68f * w);

    const auto radius = (float) (juce::jmin (getWidth() / 2, getHeight() / 2) - 2);
    // Radians from straight up: -2.14 at the minimum, 0 halfway, 2.14 at the maximum.
    const auto angle = (float) (proportion * 4.28 - 2.14);
    juce::Path pointer;
    pointer.addLineSegment ({ 0.0f, 0.0f, 0.0f, -0.84f * radius }, 0.1008f * radius);

    g.setColour (enabled ? juce::Colours::white : findColour (juce::Slider::trackColourId).darker (0.4f));
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (w / 2.0f, h / 2.0f));
}
