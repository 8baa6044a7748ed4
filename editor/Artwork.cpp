#include "Artwork.h"

#include <BinaryData.h>
#include <array>

namespace
{
    juce::Image decode (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Index 0 holds the lit or switched-on picture, index 1 the dim or switched-off one.
    using ImagePair = std::array<juce::Image, 2>;

    juce::Image pick (const ImagePair& pair, bool first)
    {
        return pair[first ? 0 : 1];
    }
} // namespace

juce::Image Artwork::background()
{
    static const juce::Image image = decode (BinaryData::backgroundImage_png, BinaryData::backgroundImage_pngSize);
    return image;
}

juce::Image Artwork::knobFilmstrip()
{
    static const juce::Image image
        = decode (BinaryData::knobFilmstripImage_png, BinaryData::knobFilmstripImage_pngSize);
    return image;
}

juce::Image Artwork::timingSwitchFilmstrip()
{
    static const juce::Image image
        = decode (BinaryData::timingSwitchFilmstripImage_png, BinaryData::timingSwitchFilmstripImage_pngSize);
    return image;
}

juce::Image Artwork::vuFace (bool lit)
{
    static const ImagePair faces { decode (BinaryData::vuFaceLitImage_png, BinaryData::vuFaceLitImage_pngSize),
                                   decode (BinaryData::vuFaceDimImage_png, BinaryData::vuFaceDimImage_pngSize) };
    return pick (faces, lit);
}

juce::Image Artwork::power (bool on)
{
    static const ImagePair lamps { decode (BinaryData::powerOnImage_png, BinaryData::powerOnImage_pngSize),
                                   decode (BinaryData::powerOffImage_png, BinaryData::powerOffImage_pngSize) };
    return pick (lamps, on);
}

juce::Image Artwork::needleShadow()
{
    return decode (BinaryData::needleShadowImage_png, BinaryData::needleShadowImage_pngSize);
}

juce::Image Artwork::logo()
{
    return decode (BinaryData::logoImage_png, BinaryData::logoImage_pngSize);
}
