/*
 * Checks DriftGenerator at 48 kHz by stepping it and reading its target, keep and take.
 * drawnTargets steps a fresh generator and collects each new target, which the later tests use to
 * judge spread and repeatability.
 */
#include "dsp/DriftGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
std::vector<double> drawnTargets (int steps)
{
    DriftGenerator drift;
    drift.setup (48000.0);
    std::vector<double> targets;
    double lastTarget = drift.target;

    for (int i = 0; i < steps; ++i)
    {
        drift.advance();

        // A draw is only visible as a change of target, so a draw equal to the one before it is
        // not counted.
        if (drift.target != lastTarget)
            targets.push_back (lastTarget = drift.target);
    }

    return targets;
}
} // namespace

TEST (DriftGenerator, FirstStepDrawsATargetAtOnce)
{
    DriftGenerator drift;
    drift.setup (48000.0);
    const double value = drift.advance();
    EXPECT_NE (drift.target, 1.0);
    EXPECT_EQ (value, 1.0 * drift.keep + drift.target * drift.take);
}

TEST (DriftGenerator, TargetsSpreadEvenlyOverTheUnitInterval)
{
    const auto targets = drawnTargets (4800000);
    ASSERT_GT (targets.size(), 5000u);

    // ten equal bins; each should hold a tenth, within 3 % absolute for several thousand draws
    int bins[10] {};

    for (double t : targets)
    {
        ASSERT_GT (t, 0.0);
        ASSERT_LE (t, 1.0);
        // A target of 1.0 is allowed and would give index 10, so it is put into the last bin, 9.
        ++bins[std::min (9, static_cast<int> (t * 10.0))];
    }

    for (int count : bins)
        EXPECT_NEAR (static_cast<double> (count) / static_cast<double> (targets.size()), 0.1, 0.03);
}

TEST (DriftGenerator, SequenceIsTheSameForEveryGenerator)
{
    EXPECT_EQ (drawnTargets (100000), drawnTargets (100000));
}
