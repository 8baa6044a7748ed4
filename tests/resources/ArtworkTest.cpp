#include <editor/Artwork.h>
#include <resources/Layout.h>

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
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.width) << c.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.name;
    }
}

TEST (Artwork, FilmstripsDivideIntoWholeFrames)
{
    const auto knobStrip = Artwork::knobFilmstrip();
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
        const auto* pixels = first.getPixelData();
        EXPECT_EQ (load().getPixelData(), pixels);

        // once no editor holds the image and the cache drops unused entries, the next
        // request still gets the pixels decoded the first time
        first = {};
        juce::ImageCache::releaseUnusedImages();
        EXPECT_EQ (load().getPixelData(), pixels);
    }

    EXPECT_NE (Artwork::vuFace (true).getPixelData(), Artwork::vuFace (false).getPixelData());
    EXPECT_NE (Artwork::power (true).getPixelData(), Artwork::power (false).getPixelData());
}

TEST (Artwork, CachedImagesAreSharedWhileInUse)
{
    const auto shadow = Artwork::needleShadow();
    EXPECT_EQ (Artwork::needleShadow().getPixelData(), shadow.getPixelData());

    const auto logo = Artwork::logo();
    EXPECT_EQ (Artwork::logo().getPixelData(), logo.getPixelData());
}
