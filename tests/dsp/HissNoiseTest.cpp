/*
 * Pins the seed sequence of HissNoise, its filter coefficient, its output range and its behaviour
 * at a rate of 0. Exact comparisons are possible because the noise comes from an integer sequence
 * that starts alike in every object.
 */
#include "dsp/HissNoise.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (HissNoise, SeedFollowsItsIntegerSequence)
{
    HissNoise hiss;
    hiss.setup (48000.0);

    for (int expected : { 29573, 50302, 75003, 102668 })
    {
        hiss.step();
        EXPECT_EQ (hiss.seed, expected);
    }
}

// Seed 29573 gives a noise value of 1 - 0.42257 = 0.57743. The exact check needs the very first
// step, since later ones start from a filter state that has moved.
TEST (HissNoise, StepLowPassesTheNoise)
{
    HissNoise hiss;
    hiss.setup (48000.0);
    EXPECT_EQ (hiss.filter.coefficient, std::tan (1.0 / (48000.0 * 1.5915494309189534e-05 + 1.0)));
    // from a zero state the first step is the coefficient's share of the first noise value
    EXPECT_EQ (hiss.step(), (1.0 - 29573 * 1.4289e-5) * hiss.filter.coefficient);

    for (int i = 0; i < 200000; ++i)
    {
        const double v = hiss.step();
        ASSERT_GT (v, -1.0);
        ASSERT_LE (v, 1.0);
    }
}

TEST (HissNoise, ObjectsBuiltTogetherStayIdentical)
{
    HissNoise left, right;
    left.setup (44100.0);
    right.setup (44100.0);

    for (int i = 0; i < 10000; ++i)
        ASSERT_EQ (left.step(), right.step());
}

TEST (HissNoise, UnpreparedRateStaysFinite)
{
    HissNoise hiss;
    hiss.setup (0.0);

    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (std::isfinite (hiss.step()));
}
