/*
 * Supplies the editor's pictures from resources compiled into the binary, at standard or doubled
 * resolution. Most are decoded once and held in function-local statics, while the needle shadow
 * and the logo go through JUCE's image cache and the doubled knob frames through a frame cache.
 * Drawing code can hold a standard image and pass it to forDrawing, which asks resolutionFor
 * whether the target needs more pixels and then looks for the doubled twin. That lookup relies on
 * repeated requests for a standard picture sharing the same pixel data.
 */
#include "editor/Artwork.h"

#include "editor/DecodedFrameCache.h"

#include <BinaryData.h>
#include <array>

namespace
{
using Resolution = Artwork::Resolution;

juce::Image decode (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// A resource of the compiled-in set by its name, e.g. "backgroundImage_png".
juce::Image decodeNamed (const juce::String& name)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
    // An unknown name stops a debug build here; a release build carries on with a null image.
    jassert (data != nullptr);
    return data != nullptr ? decode (data, size) : juce::Image();
}

// An image of both sets, each decoded on its first use and kept for the process.
template <const char* const& standardName, const char* const& doubledName>
juce::Image picture (Resolution resolution)
{
    // Each resolution has its static in its own branch, so the doubled picture takes no decoding
    // time or memory until it is asked for.
    if (resolution == Resolution::doubled)
    {
        static const juce::Image image = decodeNamed (doubledName);
        return image;
    }
    static const juce::Image image = decodeNamed (standardName);
    return image;
}

// These are named variables because a string literal cannot be a template argument; picture takes
// references to them, which gives each pair of names its own two statics.
const char* const backgroundName = "backgroundImage_png";
const char* const backgroundDoubledName = "backgroundImage_2x_png";
const char* const timingSwitchName = "timingSwitchFilmstripImage_png";
const char* const timingSwitchDoubledName = "timingSwitchFilmstripImage_2x_png";
const char* const faceLitName = "vuFaceLitImage_png";
const char* const faceLitDoubledName = "vuFaceLitImage_2x_png";
const char* const faceDimName = "vuFaceDimImage_png";
const char* const faceDimDoubledName = "vuFaceDimImage_2x_png";
const char* const powerOnName = "powerOnImage_png";
const char* const powerOnDoubledName = "powerOnImage_2x_png";
const char* const powerOffName = "powerOffImage_png";
const char* const powerOffDoubledName = "powerOffImage_2x_png";
const char* const logoDoubledName = "logoImage_2x_png";

// The images that have a doubled twin, as one table for forDrawing.
using Picture = juce::Image (*) (Resolution);
const Picture twins[] = {
    &picture<backgroundName, backgroundDoubledName>,
    &picture<timingSwitchName, timingSwitchDoubledName>,
    &picture<faceLitName, faceLitDoubledName>,
    &picture<faceDimName, faceDimDoubledName>,
    &picture<powerOnName, powerOnDoubledName>,
    &picture<powerOffName, powerOffDoubledName>,
    [] (Resolution r) { return r == Resolution::doubled ? Artwork::logo (r) : Artwork::logo(); },
};
} // namespace

juce::Image Artwork::background (Resolution resolution)
{
    return picture<backgroundName, backgroundDoubledName> (resolution);
}

juce::Image Artwork::knobFilmstrip()
{
    static const juce::Image image
        = decode (BinaryData::knobFilmstripImage_png, BinaryData::knobFilmstripImage_pngSize);
    return image;
}

juce::Image Artwork::timingSwitchFilmstrip (Resolution resolution)
{
    return picture<timingSwitchName, timingSwitchDoubledName> (resolution);
}

juce::Image Artwork::vuFace (bool lit, Resolution resolution)
{
    return lit ? picture<faceLitName, faceLitDoubledName> (resolution)
               : picture<faceDimName, faceDimDoubledName> (resolution);
}

juce::Image Artwork::power (bool on, Resolution resolution)
{
    return on ? picture<powerOnName, powerOnDoubledName> (resolution)
              : picture<powerOffName, powerOffDoubledName> (resolution);
}

juce::Image Artwork::needleShadow()
{
    return decode (BinaryData::needleShadowImage_png, BinaryData::needleShadowImage_pngSize);
}

// The settings panel holds the standard logo only while it is open: it stays in the image
// cache instead of the process.
juce::Image Artwork::logo (Resolution resolution)
{
    if (resolution == Resolution::doubled)
        return decode (BinaryData::logoImage_2x_png, BinaryData::logoImage_2x_pngSize);
    return decode (BinaryData::logoImage_png, BinaryData::logoImage_pngSize);
}

juce::Image Artwork::knobFrame (int frame, Resolution resolution)
{
    if (resolution == Resolution::standard)
    {
        // Frames are stacked from top to bottom, counted from 0: frame 3 starts at y = 3 * height.
        // The clipped image refers to the strip's pixels and copies none.
        const auto strip = knobFilmstrip();
        const auto height = strip.getHeight() / knobFrames;
        return strip.getClippedImage ({ 0, frame * height, strip.getWidth(), height });
    }

    static DecodedFrameCache cache (keptDoubledKnobFrames);
    // Decoded outside JUCE's image cache, which would keep dropped frames for a while.
    return cache.get (frame, [] (int index) {
        int size = 0;
        // The index is padded to three digits, so frame 7 is knobFrame_007_2x_png.
        const auto name = juce::String::formatted ("knobFrame_%03d_2x_png", index);
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
    });
}

Artwork::Resolution Artwork::resolutionFor (juce::Graphics& g)
{
    // With a windowScale of 0.5, for example, a context scale of 2 gives 1.0 and stays standard,
    // while 3 gives 1.5 and takes the doubled set.
    const auto physicalPerArtworkPixel = g.getInternalContext().getPhysicalPixelScaleFactor() * windowScale;
    // The margin keeps a window drawn at exactly one physical pixel per artwork pixel standard.
    return physicalPerArtworkPixel > 1.001f ? Resolution::doubled : Resolution::standard;
}

juce::Image Artwork::forDrawing (juce::Graphics& g, const juce::Image& standard)
{
    if (resolutionFor (g) == Resolution::standard)
        return standard;

    // Compares the identity of the pixel data, not its content, so a copied or rescaled picture
    // finds no twin. The standard pictures tried before a match are decoded if they were not yet.
    for (const auto& twin : twins)
        if (twin (Resolution::standard).getPixelData() == standard.getPixelData())
            return twin (Resolution::doubled);

    // Pictures outside the table, such as the needle shadow or a clipped knob frame, are drawn as
    // passed in.
    return standard;
}
