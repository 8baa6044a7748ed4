#pragma once

// The fast engine's arithmetic: every place where its kernels compute the model's per-sample
// maths in another algebra than the plain engine's, on purpose, each within rounding of it but
// the reduction share's shorter logarithm (see reductionShare). The
// colouration's maths is written once, on a lane type, in the parts' headers, whose .cpp files
// hold the model's own arithmetic; the stages' detector and gain cell are written as plain
// equations in VariMuStage.cpp and on lanes in FastEngineNetwork.h, which calls the arithmetic
// here for the steps that differ. The stages' time update is the kernels' own
// (FastEngineNetwork.h: the envelope's step 1 - K from a polynomial in place of the
// exponential) and measures the reduction here. Internal linkage for the reason LaneVector.h
// gives.

#include "dsp/FastEngineState.h"
#include "dsp/Lanes.h"
#include "dsp/ModelConstants.h"
#include "dsp/Shaping.h"
#include "dsp/TransformerCore.h"
#include "dsp/VariMuStage.h"
#include "dsp/FastFunctions.h"

#include <cstddef>

namespace
{
/** Channel lanes as one vector in stereo. A mono frame reads and writes the left lane only (the
    right lane repeats it and is never stored), so the right channel's state is left untouched;
    loads and stores keep the same width from one frame to the next, so a store always forwards
    to the next frame's load. */
template <int numChannels>
inline Double2 loadChannels (const double* p) noexcept
{
    if constexpr (numChannels == 2)
        return lanes::load<Double2> (p);
    else
        return Double2 { p[0], p[0] };
}

template <int numChannels>
inline void storeChannels (double* p, Double2 v) noexcept
{
    if constexpr (numChannels == 2)
        lanes::store (p, v);
    else
        p[0] = v[0];
}

/** rationalCurve (r) where positive is set, elsewhere sqrtCurve (soft): the quotient the side
    picks, in one division instead of one per curve. */
template <typename V>
inline V curveBySide (MaskOf<V> positive, V r, V soft) noexcept
{
    const auto rational = rationalCurveParts (r);
    return lanes::select<V> (positive, rational.first, soft)
           / lanes::select<V> (positive, rational.second,
                               lanes::squareRoot (lanes::mulAdd (soft, soft, lanes::broadcast<V> (1.0))));
}

/** a / b and c / d of channel lanes in one division: in stereo as one four-lane vector, in mono
    in the two lanes of one vector (a mono frame's second lane is otherwise a copy). */
template <int numChannels>
inline LanePair<Double2> divideTwice (Double2 a, Double2 b, Double2 c, Double2 d) noexcept
{
    if constexpr (numChannels == 2)
    {
        const Double4 q = lanes::join (a, c) / lanes::join (b, d);
        return { lanes::lowHalf (q), lanes::highHalf (q) };
    }
    else
    {
        const Double2 q = Double2 { a[0], c[0] } / Double2 { b[0], d[0] };
        return { Double2 { q[0], q[0] }, Double2 { q[1], q[1] } };
    }
}

/** 1 / sm for the saturators, which divide by their smoothed level: computed again only when the
    smoother has moved (it settles and then holds its value), else the inverse kept in stored. */
template <int numChannels>
inline Double2 inverseOf (Double2 sm, Double2 previousSm, double* stored) noexcept
{
    if (lanes::allOf (sm == previousSm))
        return loadChannels<numChannels> (stored);

    const Double2 inverse = 1.0 / sm;
    storeChannels<numChannels> (stored, inverse);
    return inverse;
}

/** The colouration's arithmetic on channel lanes, where it differs from the model's on purpose,
    each to save a division. */
template <int numChannels>
struct FastEngineArithmetic
{
    /** The saturator's kept inverse of its smoothed level (see inverseOf). */
    double* inverseSmoother;

    static Double2 sidedCurve (MaskOf<Double2> positive, Double2 r, Double2 soft) noexcept
    {
        return curveBySide (positive, r, soft);
    }

    /** Both of the input saturator's curves in one division. */
    static LanePair<Double2> sidedCurves (MaskOf<Double2> positive, Double2 rA, Double2 softA,
                                          Double2 rB, Double2 softB) noexcept
    {
        if constexpr (numChannels == 2)
        {
            const Double4 curves = curveBySide (lanes::join (positive, positive), lanes::join (rA, rB),
                                                lanes::join (softA, softB));
            return { lanes::lowHalf (curves), lanes::highHalf (curves) };
        }
        else
        {
            // one lane per curve input: half the divider's work of a four-lane vector
            const Double2 curves = curveBySide (__builtin_shufflevector (positive, positive, 0, 0),
                                                __builtin_shufflevector (rA, rB, 0, 2),
                                                __builtin_shufflevector (softA, softB, 0, 2));
            return { __builtin_shufflevector (curves, curves, 0, 0), __builtin_shufflevector (curves, curves, 1, 1) };
        }
    }

    /** value times the kept inverse of the smoothed level, instead of a division every sample. */
    Double2 overSmoothed (Double2 value, Double2 sm, Double2 previous) const noexcept
    {
        return value * inverseOf<numChannels> (sm, previous, inverseSmoother);
    }

    /** r = rn / rd and 1 / m in one division: with average = 0.43 r + 0.57 old,
        m = (r - average) 0.691 + average = rShare r + oldShare old, so
        1 / m = rd / (rShare rn + oldShare old rd), within rounding. */
    static LanePair<Double2> coreRatio (Double2 rn, Double2 rd, Double2 oldAverage) noexcept
    {
        // 0.309 is 1 - 0.691 as written (the difference computed in binary is an ulp away)
        constexpr double rShare = permeabilityWeight + 0.309 * permeabilityFollow;
        constexpr double oldShare = 0.309 * (1.0 - permeabilityFollow);
        return divideTwice<numChannels> (
            rn, rd, rd, lanes::mulAdd (rn, lanes::broadcast<Double2> (rShare), (oldAverage * oldShare) * rd));
    }

    /** The core's output computed from its undriven input: the drive that the model multiplies in
        and divides out again cancels, to within an ulp or two, and takes a division with it. */
    static Double2 undrive (Double2, Double2 undriven, Double2) noexcept
    {
        return undriven;
    }
};

/** The stages' arithmetic on network lanes V, where it differs from the model's on purpose: the
    feedback loop through detector, envelope and gain cell is the network's critical path, so each
    step is rearranged to be short on it. offset is where the lanes sit in the per-stage arrays
    (the detectors'); the cells leave their softplus argument and its decay for the time update. */
template <typename V, int offset = 0>
struct FastStageArithmetic
{
    explicit FastStageArithmetic (FastEngineState& state) noexcept : s (state) {}

    FastEngineState& s;
    /** Set by cellArgument and cellCurve. */
    V arg, decay;

    /** The detector's low-pass with the terms of earlier samples first, so the new input is one
        multiply-add from the output. */
    V detectorFilter (V x) noexcept
    {
        const V x1 = lanes::load<V> (s.detX1 + offset), x2 = lanes::load<V> (s.detX2 + offset);
        const V y1 = lanes::load<V> (s.detY1 + offset), y2 = lanes::load<V> (s.detY2 + offset);
        const V history = (lanes::load<V> (s.detB1 + offset) * x1 + lanes::load<V> (s.detB2 + offset) * x2)
                          - (lanes::load<V> (s.detA1 + offset) * y1 + lanes::load<V> (s.detA2 + offset) * y2);
        const V t = lanes::mulAdd (lanes::load<V> (s.detB0 + offset), x, history);
        lanes::store (s.detX2 + offset, x1);
        lanes::store (s.detX1 + offset, x);
        lanes::store (s.detY2 + offset, y1);
        lanes::store (s.detY1 + offset, t);
        return t;
    }

    /** The envelope steps towards t by the attack's or the release's step c = 1 - K, both sides
        as envelope + (t - envelope) c, and mu comes straight from the same product: c is one
        multiply-add from mu. */
    V followEnvelope (V& envelope, V t) const noexcept
    {
        const V attack = lanes::load<V> (s.attackStep + offset), release = lanes::load<V> (s.releaseStep + offset);
        const V c = lanes::select<V> (t > envelope, attack, release);
        const V rise = t - envelope;
        const V muScale = lanes::broadcast<V> (s.muScale);
        const V resting = lanes::broadcast<V> (VariMuStage::restingMu);
        const V mu = lanes::mulAdd (rise * muScale, c, lanes::mulAdd (envelope, muScale, resting));
        envelope = lanes::mulAdd (rise, c, envelope);
        return mu;
    }

    /** kp distributed over the sum: the division by what the plate alone decides runs ahead of
        the feedback, and kp / mu comes last, as mu comes from the detector at the end of the loop. */
    V cellArgument (V grid, V plateRoot, V mu) noexcept
    {
        arg = s.kp / mu + grid * (s.kp / plateRoot);
        return arg;
    }

    /** The kernels' own softplus, which also gives e^-arg. */
    V cellCurve (V x) noexcept { return lanes::softplus (x, decay); }

    V overKp (V plate) const noexcept { return plate * s.inverseKp; }

    /** The one-pole high-pass of the chain starts' feedback straight from the new value, the
        low-pass state beside it: two steps on the feedback loop instead of four. */
    static V highPassed (V feedback, V& state, V coef) noexcept
    {
        const V rise = feedback - state;
        state = lanes::mulAdd (rise, coef, state);
        return rise * (1.0 - coef);
    }

    /** The reduction share g of the cells from their softplus argument (see cellArgument).

        The plain stage measures the cell's gain |out| / |plate| = softplus (arg) / kp and takes its
        logarithm. That logarithm matters only while the reduction lies between 0 and 32 dB, where
        softplus (arg) = arg + e^-arg to double precision (arg is above 19 there), so
        ln softplus (arg) = ln arg + e^-arg / arg: computed from arg and the cell's e^-arg (the
        decay, far below an ulp of the sum beyond 40) alongside the cell's own softplus instead of
        after it. Below, the share is 1 whatever the logarithm. */
    __attribute__ ((always_inline)) static V reductionShare (const FastEngineState& s, V plate, V arg, V decay) noexcept
    {
        // the decibels scaled to the share in one step: the clamp to [0, 1] also does what the
        // plain stage's test for a negative reduction and its cap at 32 dB do
        constexpr double dbShare = Model::lnToReductionDb * Model::sharePerReductionDb;
        // the logarithm's series to r^3: off by less than 5.8e-12, which moves the share by
        // 1.6e-12 at most
        constexpr std::size_t reductionLogTerms = 4;
        const V fromDecay = lanes::mulAdd (decay / arg, lanes::broadcast<V> (dbShare),
                                           lanes::broadcast<V> (dbShare * s.logReductionScale));
        const V measured = lanes::scaledLog<reductionLogTerms> (arg, dbShare, fromDecay);

        // lanes whose share is not measured get a clamp to one value: 1 below 19, the silent
        // cell's share for a plate of 1e-9 or less; the measurement itself may be anything there
        const auto heard = lanes::magnitude (plate) > Model::silence;
        const V silent = lanes::broadcast<V> (s.silentReductionShare);
        const V lowest = lanes::select<V> (heard, lanes::select<V> (arg < 19.0, lanes::broadcast<V> (1.0), V {}),
                                           silent);
        const V highest = lanes::select<V> (heard, lanes::broadcast<V> (1.0), silent);
        return lanes::minOrSecond (lanes::maxOrSecond (measured, lowest), highest);
    }

    /** u = 1 / samples of a time of g slope + offset samples (the times in samples, set up
        once), for timeStep. */
    __attribute__ ((always_inline)) static V inverseTime (V g, V slope, V timeOffset) noexcept
    {
        return 1.0 / lanes::mulAdd (g, slope, timeOffset);
    }
};
} // namespace
