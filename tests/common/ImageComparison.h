#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cstdlib>

// The mean absolute difference of two images' premultiplied channels (alpha included), 0 to
// 255, and the share of pixels where a channel differs by more than a tolerance. Premultiplied,
// a colour that a pixel all but lets through counts as little as it shows.
struct ImageDifference
{
    double mean = 0.0;
    double shareBeyond = 0.0;
};

inline ImageDifference difference (const juce::Image& a, const juce::Image& b, int tolerance)
{
    const auto channels = [] (juce::Colour c) {
        juce::PixelARGB p (c.getAlpha(), c.getRed(), c.getGreen(), c.getBlue());
        p.premultiply();
        return std::array<int, 4> { p.getAlpha(), p.getRed(), p.getGreen(), p.getBlue() };
    };

    double sum = 0.0;
    int beyond = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = channels (a.getPixelAt (x, y)), q = channels (b.getPixelAt (x, y));
            int largest = 0;
            for (size_t i = 0; i < p.size(); ++i)
            {
                const auto d = std::abs (p[i] - q[i]);
                sum += d;
                largest = std::max (largest, d);
            }
            beyond += largest > tolerance ? 1 : 0;
        }
    const auto pixels = (double) (a.getWidth() * a.getHeight());
    return { sum / (4.0 * pixels), beyond / pixels };
}

// Each output pixel the mean of a 2 x 2 block.
inline juce::Image halved (const juce::Image& image)
{
    juce::Image out (juce::Image::ARGB, image.getWidth() / 2, image.getHeight() / 2, true);
    for (int y = 0; y < out.getHeight(); ++y)
        for (int x = 0; x < out.getWidth(); ++x)
        {
            int sum[4] = {};
            for (int k = 0; k < 4; ++k)
            {
                const auto p = image.getPixelAt (2 * x + k % 2, 2 * y + k / 2);
                sum[0] += p.getAlpha(), sum[1] += p.getRed(), sum[2] += p.getGreen(), sum[3] += p.getBlue();
            }
            out.setPixelAt (x, y,
                            juce::Colour ((juce::uint8) ((sum[1] + 2) / 4), (juce::uint8) ((sum[2] + 2) / 4),
                                          (juce::uint8) ((sum[3] + 2) / 4), (juce::uint8) ((sum[0] + 2) / 4)));
        }
    return out;
}
