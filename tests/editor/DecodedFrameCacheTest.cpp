#include "editor/DecodedFrameCache.h"

#include <gtest/gtest.h>

#include <vector>

TEST (DecodedFrameCache, DecodesAFrameOnceWhileItIsAmongTheMostRecentlyShown)
{
    std::vector<int> decoded;
    const auto decode = [&decoded] (int frame) {
        decoded.push_back (frame);
        return juce::Image (juce::Image::ARGB, 1 + frame, 1, true);
    };

    DecodedFrameCache cache (3);
    const auto first = cache.get (5, decode);
    EXPECT_EQ (first.getWidth(), 6);
    EXPECT_EQ (cache.get (5, decode).getPixelData(), first.getPixelData()) << "shared, not decoded again";

    // 5 was asked for again after 6 and 7, so 8 drops 6, the least recently shown
    for (const auto frame : { 6, 7, 5, 8, 5, 7, 6 })
        cache.get (frame, decode);
    EXPECT_EQ (decoded, (std::vector<int> { 5, 6, 7, 8, 6 }));
    EXPECT_EQ (cache.decodedCount(), 3);

    // however many frames a sweep shows, no more than three stay decoded
    for (int frame = 0; frame < 144; ++frame)
        cache.get (frame, decode);
    EXPECT_EQ (cache.decodedCount(), 3);
}
