/*
 * Loads the artwork through its accessors and checks sizes, transparency, sharing of decoded
 * pixels and the choice between standard and doubled resolution. Sharing is judged by comparing
 * pixel addresses: two images with the same getPixelData come from one decode. The doubled set is
 * judged by halving it and measuring its difference from the standard set. Tables pair a name for
 * the failure message with a function that loads the image, so loading happens inside the running
 * test and not while the tables are built.
 */
#include <editor/Artwork.h>
#include <resources/Layout.h>
#include "tests/common/ImageComparison.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct ImageCase
{
    const char* name;
    std::function<juce::Image()> load;
    int width;
    int height;
};

// The sizes the window's layout was drawn for (resources/layout.json).
namespace knob = Layout::knob;
namespace lever = Layout::lever;
constexpr auto face = Layout::areas::meterFace;
// Filmstrips stack their frames from top to bottom, so the strip is one frame wide and all frames
// high.
constexpr int knobStripHeight = knob::frames * knob::frameHeight;
constexpr int leverStripHeight = lever::frames * lever::frameHeight;

const ImageCase imageCases[] = {
    { "background", [] { return Artwork::background(); }, Layout::artwork::width, Layout::artwork::height },
    { "knobFilmstrip", [] { return Artwork::knobFilmstrip(); }, knob::frameWidth, knobStripHeight },
    { "timingSwitchFilmstrip", [] { return Artwork::timingSwitchFilmstrip(); }, lever::frameWidth, leverStripHeight },
    { "vuFace lit", [] { return Artwork::vuFace (true); }, face.width, face.height },
    { "vuFace dim", [] { return Artwork::vuFace (false); }, face.width, face.height },
    { "power on", [] { return Artwork::power (true); }, 127, 133 },
    { "power off", [] { return Artwork::power (false); }, 127, 133 },
    { "needleShadow", [] { return Artwork::needleShadow(); }, 32, 320 },
    { "logo", [] { return Artwork::logo(); }, 360, 88 },
};
} // namespace

TEST (Artwork, EveryImageDecodesAtItsSize)
{
    for (const auto& c : imageCases)
    {
        const auto image = c.load();
        // Ends the test at an image that failed to decode, as its size would say nothing more.
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
    }
}

TEST (Artwork, FilmstripsDivideIntoWholeFrames)
{
    const auto knobStrip = Artwork::knobFilmstrip();
    // The remainder is checked on its own because the integer division below would hide a few
    // surplus rows.
    EXPECT_EQ (knobStrip.getHeight() % knob::frames, 0);
    EXPECT_EQ (knobStrip.getHeight() / knob::frames, knob::frameHeight);

    const auto leverStrip = Artwork::timingSwitchFilmstrip();
    EXPECT_EQ (leverStrip.getHeight() % lever::frames, 0);
    EXPECT_EQ (leverStrip.getHeight() / lever::frames, lever::frameHeight);
}

TEST (Artwork, MeterWindowIsDarkGlassInAnOpaquePanel)
{
    const auto image = Artwork::background();
    ASSERT_TRUE (image.hasAlphaChannel());

    // the whole window, edge pixels included, lets the meter show through
    const auto [left, top, right, bottom] = Layout::meter::window;
    // Right and bottom are the last pixels inside the window, not one past it, hence the inclusive
    // comparisons.
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), Layout::meter::glassAlpha) << x << ", " << y;

    // the plate, the bezel around the window and the wooden cheeks are opaque
    const juce::Point<int> opaque[] = { { 300, 400 }, { 600, 88 }, { 600, 288 }, { 20, 250 }, { 1180, 250 } };
    for (auto p : opaque)
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255) << p.toString();

    // rounded-off corners
    EXPECT_LT (image.getPixelAt (0, 0).getAlpha(), 128);
    EXPECT_LT (image.getPixelAt (1201, 493).getAlpha(), 128);
}

TEST (Artwork, LargeImagesAreDecodedOncePerProcess)
{
    const std::function<juce::Image()> shared[] = {
        [] { return Artwork::background(); },
        [] { return Artwork::knobFilmstrip(); },
        [] { return Artwork::timingSwitchFilmstrip(); },
        [] { return Artwork::vuFace (true); },
        [] { return Artwork::vuFace (false); },
        [] { return Artwork::power (true); },
        [] { return Artwork::power (false); },
    };

    for (const auto& load : shared)
    {
        auto first = load();
        // Kept purely as an address to compare. It is not read through after the image is let go.
        const auto* pixels = first.getPixelData();
        EXPECT_EQ (load().getPixelData(), pixels);

        // once no editor holds the image and the cache drops unused entries, the next
        // request still gets the pixels decoded the first time
        first = {};
        // Drops cache entries that nobody else holds. An image whose only owner was the cache
        // would be decoded again by the next request.
        juce::ImageCache::releaseUnusedImages();
        EXPECT_EQ (load().getPixelData(), pixels);
    }

    // The two states must not share one entry, or the lamp and the meter light would look the same
    // on and off.
    EXPECT_NE (Artwork::vuFace (true).getPixelData(), Artwork::vuFace (false).getPixelData());
    EXPECT_NE (Artwork::power (true).getPixelData(), Artwork::power (false).getPixelData());
}

TEST (Artwork, CachedImagesAreSharedWhileInUse)
{
    // Holding the image is part of the check: these smaller images are expected to be shared while
    // somebody uses them, and nothing is asked about them after release.
    const auto shadow = Artwork::needleShadow();
    EXPECT_EQ (Artwork::needleShadow().getPixelData(), shadow.getPixelData());

    const auto logo = Artwork::logo();
    EXPECT_EQ (Artwork::logo().getPixelData(), logo.getPixelData());
}

namespace
{
using Resolution = Artwork::Resolution;

// Images that exist in both resolutions, loaded through one function so that the same row yields
// both twins.
struct TwinCase
{
    const char* name;
    std::function<juce::Image (Resolution)> load;
};

const TwinCase twinCases[] = {
    { "background", [] (Resolution r) { return Artwork::background (r); } },
    { "timingSwitchFilmstrip", [] (Resolution r) { return Artwork::timingSwitchFilmstrip (r); } },
    { "vuFace lit", [] (Resolution r) { return Artwork::vuFace (true, r); } },
    { "vuFace dim", [] (Resolution r) { return Artwork::vuFace (false, r); } },
    { "power on", [] (Resolution r) { return Artwork::power (true, r); } },
    { "power off", [] (Resolution r) { return Artwork::power (false, r); } },
    { "logo", [] (Resolution r) { return Artwork::logo (r); } },
};

// The tolerances take the palette quantisation, the paper grain and the hinted script of
// the logo, which each set draws at its own resolution; a shifted part exceeds them.
void expectAgreesWithStandard (const juce::Image& doubled, const juce::Image& standard, const juce::String& name)
{
    // An exact factor of two is required before halving, since the comparison needs both images at
    // the same size.
    ASSERT_EQ (doubled.getWidth(), 2 * standard.getWidth()) << name;
    ASSERT_EQ (doubled.getHeight(), 2 * standard.getHeight()) << name;
    // The mean catches a slight difference spread over the image, the share a strong one confined
    // to a small part, which the mean alone would dilute.
    const auto d = difference (halved (doubled), standard, 48);
    EXPECT_LT (d.mean, 3.0) << name;
    EXPECT_LT (d.shareBeyond, 0.01) << name;
}
} // namespace

TEST (Artwork, DoubledSetIsTheStandardSetAtTwiceTheResolutionDecodedOnce)
{
    for (const auto& c : twinCases)
    {
        const auto doubled = c.load (Resolution::doubled);
        expectAgreesWithStandard (doubled, c.load (Resolution::standard), c.name);
        // The first doubled image is still held here, so a matching address shows that the second
        // request was served without another decode.
        EXPECT_EQ (c.load (Resolution::doubled).getPixelData(), doubled.getPixelData()) << c.name;
    }
}

TEST (Artwork, EveryDoubledKnobFrameShowsItsStandardFrame)
{
    const auto strip = Artwork::knobFilmstrip();
    for (int frame = 0; frame < Artwork::knobFrames; ++frame)
    {
        const auto standard = Artwork::knobFrame (frame, Resolution::standard);
        ASSERT_EQ (standard.getBounds(), juce::Rectangle<int> (0, 0, 199, 188));
        // Samples the middle of the frame at its place in the strip: frame 2 starts at row 376, so
        // its centre is row 470. A frame cut from the wrong offset would tend to show here.
        EXPECT_EQ (standard.getPixelAt (99, 94), strip.getPixelAt (99, 188 * frame + 94)) << "out of the strip";
        const auto doubled = Artwork::knobFrame (frame, Resolution::doubled);
        expectAgreesWithStandard (doubled, standard, "knob frame " + juce::String (frame));
        // the neighbouring frame, its pointer 2.1 degrees away, differs by 0.63 at least
        EXPECT_LT (difference (halved (doubled), standard, 48).mean, 0.45) << frame;
    }
}

TEST (Artwork, ContextsThatEnlargeTheStandardSetDrawTheDoubledOne)
{
    struct Case
    {
        float physicalPerWindowPixel;
        Resolution expected;
    };
    // 1 / 0.6: the standard set exactly at one physical pixel per artwork pixel
    const Case cases[] = {
        { 1.0f, Resolution::standard },
        { 1.5f, Resolution::standard },
        { 1.0f / 0.6f, Resolution::standard },
        { 1.25f * 1.5f, Resolution::doubled },
        { 2.0f, Resolution::doubled },
        { 4.0f, Resolution::doubled },
    };

    const auto standard = Artwork::vuFace (true);
    // An image outside the artwork has no doubled twin and must come back as it went in, whatever
    // the scale.
    const juce::Image unrelated (juce::Image::ARGB, 4, 4, true);
    for (const auto& c : cases)
    {
        juce::Image target (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (target);
        // Stands for a display or window scale: the context's transform is all that tells it apart
        // from an unscaled one.
        g.addTransform (juce::AffineTransform::scale (c.physicalPerWindowPixel));
        EXPECT_EQ (Artwork::resolutionFor (g), c.expected) << c.physicalPerWindowPixel;

        // Takes the standard image and may hand back its twin, so callers need not know which set
        // is in use. Equal addresses show that the shared copy was returned and not a rescaled
        // one.
        const auto drawn = Artwork::forDrawing (g, standard);
        const auto expected = c.expected == Resolution::doubled ? Artwork::vuFace (true, c.expected) : standard;
        EXPECT_EQ (drawn.getPixelData(), expected.getPixelData()) << c.physicalPerWindowPixel;
        EXPECT_EQ (Artwork::forDrawing (g, unrelated).getPixelData(), unrelated.getPixelData());
    }
}
