/*
 * Feeds RestoredValues a set of normalised values, then applies it to port arrays and compares
 * what comes out. A restored value replaces its port's value until that port differs from what
 * earlier calls passed in, so the order of the apply calls matters within a test. The last two
 * tests check the mapping between normalised and port values in both directions.
 */
#include "lv2/RestoredValues.h"

#include <gtest/gtest.h>

// The values of a restored state block, which no port of the host holds, against the ports.
namespace
{
using Controls = RestoredValues::Controls;

constexpr Controls defaults { 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };

// The ports come in by value and are overwritten in this copy, while restored is a reference and
// remembers them from call to call.
Controls applied (RestoredValues& restored, Controls ports)
{
    restored.apply (ports);
    return ports;
}
}

TEST (RestoredValues, EachValueHoldsUntilItsPortMoves)
{
    RestoredValues restored;
    restored.restore ({ { "Compress", 0.5f }, { "Makeup", 0.375f }, { "Timing", 1.0f }, { "VuMode", 1.0f }, { "Bypass", 1.0f } });
    // Compress 0.5 of 0 to 48 gives 24, Makeup 0.375 of -12 to 36 gives 6, and Bypass 1 gives
    // enabled 0.
    const Controls saved { 24.0f, 6.0f, 2.0f, 1.0f, 0.0f };

    EXPECT_TRUE (restored.anyHeld());
    EXPECT_EQ (applied (restored, defaults), saved);
    EXPECT_EQ (applied (restored, defaults), saved) << "the ports stand where they did";

    auto moved = defaults;
    moved[Lv2Ports::compress] = 12.0f;
    auto expected = saved;
    expected[Lv2Ports::compress] = 12.0f;
    EXPECT_EQ (applied (restored, moved), expected);

    // Back at its first position, the port gives 0 and not the restored 24.
    moved[Lv2Ports::compress] = 0.0f;
    expected[Lv2Ports::compress] = 0.0f;
    EXPECT_EQ (applied (restored, moved), expected) << "a port once moved stays the host's";
    EXPECT_TRUE (restored.anyHeld());

    EXPECT_EQ (applied (restored, { 1.0f, 2.0f, 0.0f, 0.0f, 1.0f }), (Controls { 1.0f, 2.0f, 0.0f, 1.0f, 0.0f }))
        << "ports that stand where they did keep their restored values";
    // The last two ports move to the very values restored for them: the result is unchanged, but
    // nothing is held any more.
    EXPECT_EQ (applied (restored, { 1.0f, 2.0f, 0.0f, 1.0f, 0.0f }), (Controls { 1.0f, 2.0f, 0.0f, 1.0f, 0.0f }));
    EXPECT_FALSE (restored.anyHeld());
}

TEST (RestoredValues, OnlyTheBlocksParametersHoldAndNothingWithoutARestore)
{
    RestoredValues none;
    EXPECT_FALSE (none.anyHeld());
    EXPECT_EQ (applied (none, defaults), defaults);

    RestoredValues restored;
    restored.restore ({ { "Makeup", 1.0f }, { "Unknown", 0.3f } });
    auto expected = defaults;
    expected[Lv2Ports::makeup] = 36.0f;
    EXPECT_EQ (applied (restored, defaults), expected);
}

TEST (RestoredValues, NormalisedValuesMapToThePortsAsTheVst3MapsThem)
{
    // Out-of-range input is clamped, so 1.5 gives 48. Compress lands on tenths: 0.30104 * 48 is
    // 14.45 and gives 14.4. Timing rounds to the nearest choice: 0.74 * 2 is 1.48 and gives 1.
    const struct
    {
        const char* id;
        float normalised;
        uint32_t port;
        float value;
    } cases[] = {
        { "Compress", 0.0f, Lv2Ports::compress, 0.0f },
        { "Compress", 0.30104f, Lv2Ports::compress, 14.4f },
        { "Compress", 1.5f, Lv2Ports::compress, 48.0f },
        { "Makeup", 0.0f, Lv2Ports::makeup, -12.0f },
        { "Makeup", -1.0f, Lv2Ports::makeup, -12.0f },
        { "Timing", 0.0f, Lv2Ports::timing, 0.0f },
        { "Timing", 0.74f, Lv2Ports::timing, 1.0f },
        { "Timing", 0.76f, Lv2Ports::timing, 2.0f },
        { "VuMode", 0.49f, Lv2Ports::meterMode, 0.0f },
        { "VuMode", 0.51f, Lv2Ports::meterMode, 1.0f },
        { "Bypass", 0.49f, Lv2Ports::enabled, 1.0f },
        { "Bypass", 0.51f, Lv2Ports::enabled, 0.0f },
    };

    for (const auto& c : cases)
    {
        RestoredValues restored;
        restored.restore ({ { c.id, c.normalised } });
        EXPECT_FLOAT_EQ (applied (restored, defaults)[c.port], c.value) << c.id << " " << c.normalised;
    }
}

TEST (RestoredValues, StateValuesRoundTrip)
{
    // Each value differs from its default, so a value lost on the way would show up as the port's
    // own.
    const Controls controls { 36.0f, -3.5f, 2.0f, 1.0f, 0.0f };
    RestoredValues restored;
    restored.restore (RestoredValues::stateValues (controls));
    EXPECT_EQ (applied (restored, defaults), controls);
}
