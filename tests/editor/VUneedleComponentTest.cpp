#include "editor/VUneedleComponent.h"
#include "tests/editor/TestSnapshot.h"

#include <gtest/gtest.h>

namespace
{
// The editor's needle: 359 by 163 pixels, a bar 2.872 pixels wide.
struct NeedleFixture : ::testing::Test
{
    NeedleFixture()
    {
        needle.setSize (359, 163);
        needle.needleWidth = 0.016f;
        needle.needleColour = needleBrown;
        needle.rebuildNeedlePath();
    }

    juce::Image paintedAt (float position)
    {
        needle.needlePosition = position;
        return paintedImage (needle);
    }

    // Mean x of the painted area: each pixel's centre weighted by its alpha.
    static double centreX (const juce::Image& image)
    {
        double sum = 0.0, weight = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto a = image.getPixelAt (x, y).getFloatAlpha();
                sum += a * (x + 0.5);
                weight += a;
            }
        return sum / weight;
    }

    const juce::Colour needleBrown { 0xff4b4239 };
    VUneedleComponent needle { "VU Needle Component" };
};
} // namespace

TEST (MeterToNeedle, MapsTheMeterValueOntoTheScale)
{
    struct Case
    {
        double meterValue;
        float position;
    };
    const Case cases[] = {
        { 0.0, 0.108f },
        { 0.1, 0.146f },
        { 0.216, 0.216f },
        { 0.64, 0.64f },
        { 0.8, 0.79466668f },
        { 1.0, 0.94f },
        { 5.0, 0.94f },
        { -3.0, 0.108f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.meterValue);
        // The scale is computed in double and rounded to float once: a few float steps at most.
        EXPECT_NEAR (meterToNeedle (c.meterValue), c.position, 1e-6f);
    }
}

TEST_F (NeedleFixture, PositionsBeyondTheStopsDrawAtTheStops)
{
    const auto leftStop = paintedAt (0.056f);
    const auto rightStop = paintedAt (0.958f);

    EXPECT_FALSE (sameImage (leftStop, rightStop));
    EXPECT_TRUE (sameImage (paintedAt (0.0f), leftStop));
    EXPECT_TRUE (sameImage (paintedAt (-1.0f), leftStop));
    EXPECT_TRUE (sameImage (paintedAt (1.0f), rightStop));
    EXPECT_TRUE (sameImage (paintedAt (2.0f), rightStop));
}

TEST_F (NeedleFixture, LeansLeftBelowHalfAndRightAbove)
{
    const auto middle = 359.0 / 2.0;

    // Straight up at 0.5: the bar is centred on the pivot's x (0.01 px for rasterising).
    EXPECT_NEAR (centreX (paintedAt (0.5f)), middle, 0.01);
    EXPECT_LT (centreX (paintedAt (0.2f)), middle - 20.0);
    EXPECT_GT (centreX (paintedAt (0.8f)), middle + 20.0);
}

TEST_F (NeedleFixture, WithoutShadowOnlyTheBarIsDrawn)
{
    const auto image = paintedAt (0.5f);

    // The pivot is 16.5 px below the lower edge, so 146.5 px of the 163 px bar are inside.
    // Anti-aliasing moves coverage between pixels but keeps the total: 1 % covers rounding.
    EXPECT_NEAR (paintedArea (image), 2.872 * 146.5, 0.01 * 2.872 * 146.5);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() == 255)
            {
                ASSERT_EQ (pixel, needleBrown) << x << ", " << y;
            }
        }
}

TEST_F (NeedleFixture, ShadowLiesAlongTheNeedleUnderTheBar)
{
    juce::Image shadow (juce::Image::ARGB, 4, 40, false);
    shadow.clear (shadow.getBounds(), juce::Colours::blue);
    needle.shadowImage = shadow;

    const auto image = paintedAt (0.5f);

    // Shadow rectangle: x from int (163 * -0.0525) = -8, width 163 / 10 = 16, over the visible
    // 146.5 px; 2 % allows for its resampled edges.
    EXPECT_NEAR (paintedArea (image), 16.0 * 146.5, 0.02 * 16.0 * 146.5);
    // Rotated half a turn about x = 179.5, local x -8..8 lands on 171.5..187.5.
    EXPECT_EQ (image.getPixelAt (185, 100), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (173, 100), juce::Colours::blue);
    EXPECT_EQ (image.getPixelAt (169, 100).getAlpha(), 0);
    // The bar is drawn over the shadow.
    EXPECT_EQ (image.getPixelAt (179, 100), needleBrown);
}
