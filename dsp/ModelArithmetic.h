#pragma once

#include "dsp/Shaping.h"
#include "dsp/TransformerCore.h"

namespace
{
/** The colouration's arithmetic as the model states it, for the plain engine's doubles: each
    curve on its own side, a quotient per division. The fast engine's kernels supply their own
    (FastEngineArithmetic in FastEngineFrame.h), which shares divisions. */
struct ModelArithmetic
{
    /** rationalCurve (r) where positive, else sqrtCurve (soft). */
    static double sidedCurve (bool positive, double r, double soft) noexcept
    {
        return positive ? rationalCurve (r) : sqrtCurve (soft);
    }

    static LanePair<double> sidedCurves (bool positive, double rA, double softA, double rB, double softB) noexcept
    {
        return { sidedCurve (positive, rA, softA), sidedCurve (positive, rB, softB) };
    }

    /** value / sm; previous is the smoothed level before its last move. */
    static double overSmoothed (double value, double sm, double) noexcept
    {
        return value / sm;
    }

    /** The core ratio r = rn / rd and 1 / m for the average that r moves the old one to. */
    static LanePair<double> coreRatio (double rn, double rd, double oldAverage) noexcept
    {
        const double r = rn / rd;
        return { r, 1.0 / permeabilityMix (r, nextPermeabilityAverage (r, oldAverage)) };
    }

    /** The core's output over its drive: driven is the output computed from the driven signal. */
    static double undrive (double driven, double, double drive) noexcept
    {
        return driven / drive;
    }
};
} // namespace
