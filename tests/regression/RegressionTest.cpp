#include "tests/regression/RegressionRenders.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

// Any change to the sound, however small, shows up here. When a change is intended, render the
// corpus again with zolqjr_regression_generate and commit it with the change.
TEST (SoundRegression, EveryRenderMatchesTheCorpusSampleBySample)
{
    TempHome home;
    juce::FileInputStream in (RegressionRenders::corpusFile());
    ASSERT_TRUE (in.openedOk()) << RegressionRenders::corpusFile().getFullPathName();

    // About -140 dB of full scale: far below audibility, far above rounding noise of one build.
    constexpr double tolerance = 1e-7;

    for (const auto& c : RegressionRenders::allCases())
    {
        const auto rendered = RegressionRenders::render (c);
        const auto stored = RegressionRenders::read (in, c, rendered.size());
        ASSERT_EQ (stored.size(), rendered.size()) << RegressionRenders::describe (c);

        double worst = 0.0;
        size_t worstIndex = 0;
        for (size_t i = 0; i < rendered.size(); ++i)
        {
            const auto difference = std::abs (rendered[i] - stored[i]);
            if (! (difference <= worst))
            {
                worst = difference;
                worstIndex = i;
            }
        }
        EXPECT_LE (worst, tolerance) << RegressionRenders::describe (c) << " at stored sample " << worstIndex;
    }
}
