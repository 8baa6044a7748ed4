#include "dsp/OnePoleFilter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (OnePoleFilter, CoefficientIsTheTangentOfTheRcCoefficient)
{
    OnePoleFilter f;
    f.setup (48000.0, 0.0, 0.03183098861837907);
    // Here 1 / 1528.89 is about 6.54e-4, and its tangent is larger by roughly c^3 / 3 = 9.3e-11,
    // inside the 1e-9 allowed below.
    EXPECT_EQ (f.coefficient, std::tan (1.0 / (48000.0 * 0.03183098861837907 + 1.0)));
    // close to the plain RC coefficient for a low corner (5 Hz): relative difference ~ c^2 / 3
    EXPECT_NEAR (f.coefficient, 1.0 / (48000.0 * 0.03183098861837907 + 1.0), 1e-9);
}

TEST (OnePoleFilter, EveryOutputUsesTheUpdatedState)
{
    struct Case
    {
        double (OnePoleFilter::*process) (double);
        double expected; // state after one update from 0.5 towards 1.0 with coefficient 0.25 is 0.625
    };

    const Case cases[] = {
        { &OnePoleFilter::lowPass, 0.625 },
        { &OnePoleFilter::highPass, 1.0 - 0.625 },
        { &OnePoleFilter::lowShelf, 1.0 + 0.5 * 0.625 },
        { &OnePoleFilter::highShelf, 1.0 + 0.5 * (1.0 - 0.625) },
    };

    for (const auto& c : cases)
    {
        // Each row needs a fresh filter, because the call moves the state: 0.5 + 0.25 * (1.0 -
        // 0.5) = 0.625. An output taken before the update would give 0.5 for the low-pass.
        OnePoleFilter f;
        f.state = 0.5;
        f.coefficient = 0.25;
        f.amount = 0.5;
        EXPECT_EQ ((f.*c.process) (1.0), c.expected); // exact in binary
        EXPECT_EQ (f.state, 0.625);
    }
}

TEST (OnePoleFilter, SetupKeepsTheState)
{
    OnePoleFilter f;
    f.setup (44100.0, 0.0, 0.01061032953945969);

    for (int i = 0; i < 100; ++i)
        f.lowPass (1.0);

    const double state = f.state;
    f.setup (96000.0, 0.0, 0.01061032953945969);
    EXPECT_EQ (f.state, state);

    // and carries on from it with the new rate's coefficient, as a filter designed for it would
    OnePoleFilter designed;
    designed.setup (96000.0, 0.0, 0.01061032953945969);
    designed.state = state;
    EXPECT_EQ (f.lowPass (0.25), designed.lowPass (0.25));
}
