#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints a component (not on the desktop) into a fresh transparent ARGB image of its size.
inline juce::Image paintedImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

// Sum of all pixels' alpha as a fraction of full coverage: the painted area in pixels.
inline double paintedArea (const juce::Image& image)
{
    double area = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            area += image.getPixelAt (x, y).getFloatAlpha();
    return area;
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
