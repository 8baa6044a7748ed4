/*
 * Checks decibelValueText against a table: the value is rounded to one decimal, cut to the length
 * limit and only then given its unit.
 */
#include "processor/DecibelValueText.h"

#include <gtest/gtest.h>

TEST (DecibelValueText, FormatsOneDecimalShortensThenAppendsUnit)
{
    struct Case
    {
        float value;
        int maximumLength;
        const char* expected;
    };
    // The limit leaves out the unit: 35.96 rounds to 36.0, and two characters keep 36. Zero and
    // negative limits cut nothing.
    const Case cases[] = {
        { 0.0f, 0, "0.0 dB" },
        { 48.0f, 128, "48.0 dB" },
        { -12.0f, 0, "-12.0 dB" },
        { 12.5f, 3, "12. dB" },
        { 12.5f, 0, "12.5 dB" },
        { 12.5f, -1, "12.5 dB" },
        { -0.04f, 0, "-0.0 dB" },
        { 7.46f, 0, "7.5 dB" },
        { 35.96f, 2, "36 dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decibelValueText (c.value, c.maximumLength), juce::String (c.expected))
            << c.value << " / " << c.maximumLength;
}
