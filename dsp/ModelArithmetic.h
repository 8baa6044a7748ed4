#pragma once

#include "dsp/Shaping.h"
#include "dsp/TransformerCore.h"
#include "dsp/VariMuStage.h"

#include <cmath>
#include <limits>

namespace
{
/** The colouration's arithmetic as the model states it, for the plain engine's doubles: each
    curve on its own side, a quotient per division. The fast engine's kernels supply their own
    (FastEngineArithmetic.h), which shares divisions. */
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

/** A stage's arithmetic as the model states it, for the plain engine's doubles: the envelope's
    two sides each in its own form, the cell's argument as written. The fast engine's kernels
    supply their own (FastStageArithmetic), rearranged for their feedback loop. */
struct ModelStageArithmetic
{
    VariMuStage& stage;

    double detectorFilter (double x) noexcept { return stage.detectorFilter.process (x); }

    /** A rising envelope keeps the attack's weight of its old value, a falling one moves towards
        t by the release coefficient. */
    double followEnvelope (double& envelope, double t) const noexcept
    {
        if (t > envelope)
        {
            const double k = VariMuStage::attackWeight (stage.attackCoef);
            envelope = t * (1.0 - k) + envelope * k;
        }
        else
        {
            envelope = t + (envelope - t) * stage.releaseCoef;
        }

        return envelope * stage.muScale + VariMuStage::restingMu;
    }

    double cellArgument (double grid, double plateRoot, double mu) const noexcept { return stage.kp * (grid / plateRoot + 1.0 / mu); }

    /** ln (exp (arg) + 1) as written wherever the exponential is finite; beyond that arg itself,
        which equals it to double precision there, so a huge input cannot turn into inf * 0. */
    static double cellCurve (double arg) noexcept
    {
        const double e = std::exp (arg);
        return e < std::numeric_limits<double>::infinity() ? std::log (e + 1.0) : arg;
    }

    double overKp (double plate) const noexcept { return plate / stage.kp; }
};
} // namespace
