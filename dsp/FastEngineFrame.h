#pragma once

// The fast engine's kernels: the colouration in front of and behind the stage network, and the
// frame and block drivers around the network (FastEngineNetwork.h). Included only by the kernel
// translation units, each built for one instruction set; everything here has internal linkage
// for that reason. The colouration follows the plain engine's components operation by
// operation, its multiply-adds written as mulAdd (fused in the FMA kernels), except where a
// division can be saved: the transformer core's drive cancels, the core takes two quotients from
// one division, and the saturators multiply by the inverse of their settled level. Like the
// network it differs from the plain engine by rounding only.

#include "dsp/FastEngineNetwork.h"

#include <cmath>
#include <type_traits>

namespace
{
/** The saturators' rational curve as its numerator and denominator. */
template <typename V>
struct Quotient
{
    V numerator, denominator;
};

template <typename V>
inline Quotient<V> rationalCurveParts (V x) noexcept
{
    const V ax = abs (x);
    const V xx = x * x;
    const V num = mulAdd (mulAdd (ax, 0.821226666969744, 0.893229853513558), xx, mulAdd (ax, 2.45550750702956, 2.45550750702956)) * x;
    const V den = mulAdd (abs (mulAdd (0.814642734961073 * x, ax, x)), xx + 2.44506634652299, broadcast<V> (2.44506634652299));
    return { num, den };
}

template <typename V>
inline V rationalCurve (V x) noexcept
{
    const auto q = rationalCurveParts (x);
    return q.numerator / q.denominator;
}

/** rationalCurve (r) where positive is set, elsewhere x / sqrt (x^2 + 1) of x = soft: the
    quotient the side picks, in one division instead of one per curve. */
template <typename V>
inline V curveBySide (MaskOf<V> positive, V r, V soft) noexcept
{
    const auto rational = rationalCurveParts (r);
    return select<V> (positive, rational.numerator, soft)
           / select<V> (positive, rational.denominator, sqrt (mulAdd (soft, soft, broadcast<V> (1.0))));
}

template <typename V>
struct QuotientPair
{
    V first, second;
};

/** a / b and c / d of channel lanes in one division: in stereo as one four-lane vector, in mono
    in the two lanes of one vector (a mono frame's second lane is otherwise a copy). */
template <int numChannels>
inline QuotientPair<Double2> divideTwice (Double2 a, Double2 b, Double2 c, Double2 d) noexcept
{
    if constexpr (numChannels == 2)
    {
        const Double4 q = join (a, c) / join (b, d);
        return { lowHalf (q), highHalf (q) };
    }
    else
    {
        const Double2 q = Double2 { a[0], c[0] } / Double2 { b[0], d[0] };
        return { Double2 { q[0], q[0] }, Double2 { q[1], q[1] } };
    }
}

/** Channel lanes as one vector in stereo. A mono frame reads and writes the left lane only (the
    right lane repeats it and is never stored), so the right channel's state is left untouched;
    loads and stores keep the same width from one frame to the next, so a store always forwards
    to the next frame's load. */
template <int numChannels>
inline Double2 loadChannels (const double* p) noexcept
{
    if constexpr (numChannels == 2)
        return load<Double2> (p);
    else
        return Double2 { p[0], p[0] };
}

template <int numChannels>
inline void storeChannels (double* p, Double2 v) noexcept
{
    if constexpr (numChannels == 2)
        store (p, v);
    else
        p[0] = v[0];
}

/** 1 / sm for the saturators, which divide by their smoothed level: computed again only when the
    smoother has moved (it settles and then holds its value), else the inverse kept in stored. */
template <int numChannels>
inline Double2 inverseOf (Double2 sm, Double2 previousSm, double* stored) noexcept
{
    if (allOf (sm == previousSm))
        return loadChannels<numChannels> (stored);

    const Double2 inverse = 1.0 / sm;
    storeChannels<numChannels> (stored, inverse);
    return inverse;
}

/** Presence equaliser, input saturator, low shelf and transformer core of both channels. */
template <int numChannels>
inline Double2 processFront (FastEngineState& s, Double2 x) noexcept
{
    const Double2 x1 = loadChannels<numChannels> (s.eqX1), x2 = loadChannels<numChannels> (s.eqX2);
    const Double2 y1 = loadChannels<numChannels> (s.eqY1), y2 = loadChannels<numChannels> (s.eqY2);
    // the presence equaliser stays unfused: in silence under flush-to-zero its plain form settles
    // into a residue near the smallest normal number where a fused one reaches 0, and the input
    // saturator takes a different side for a sample of exactly 0, which shows at the next onset
    const Double2 eq = loadChannels<numChannels> (s.eqB0) * x + loadChannels<numChannels> (s.eqB1) * x1 + loadChannels<numChannels> (s.eqB2) * x2
                       - loadChannels<numChannels> (s.eqA1) * y1 - loadChannels<numChannels> (s.eqA2) * y2;
    storeChannels<numChannels> (s.eqX2, x1);
    storeChannels<numChannels> (s.eqX1, x);
    storeChannels<numChannels> (s.eqY2, y1);
    storeChannels<numChannels> (s.eqY1, eq);

    // input saturator: both curves at once, each on the side the scaled input picks
    const Double2 smootherState = loadChannels<numChannels> (s.inSmoother);
    const Double2 sm = mulAdd (loadChannels<numChannels> (s.inLevel) - smootherState, loadChannels<numChannels> (s.inSmootherCoef), smootherState);
    const Double2 xs = eq * sm;
    const Double2 a = abs (xs);
    const Double2 oldPeak = loadChannels<numChannels> (s.inPeak);
    const Double2 peak = select<Double2> (a > oldPeak, a, mulAdd (oldPeak - a, loadChannels<numChannels> (s.inPeakRelease), a));
    const Double2 trackCoef = loadChannels<numChannels> (s.inTrackCoef);
    const Double2 k = stdMin (broadcast<Double2> (1.0), mulAdd (peak * trackCoef, broadcast<Double2> (100.0), trackCoef));

    const Double2 lowState = loadChannels<numChannels> (s.inLowState);
    const Double2 trackState = loadChannels<numChannels> (s.inTrackState);
    const Double2 d = xs - lowState;
    const Double2 u = xs + trackState;
    const Double2 driven = d * loadChannels<numChannels> (s.inDrive);
    const auto positive = xs > 0.0;
    Double2 curveA, curveB;

    if constexpr (numChannels == 2)
    {
        const Double4 curves = curveBySide (join (positive, positive), __builtin_shufflevector (driven, u, 0, 1, 2, 3),
                                            __builtin_shufflevector (d, u, 0, 1, 2, 3));
        curveA = lowHalf (curves), curveB = highHalf (curves);
    }
    else
    {
        // one lane per curve input: half the divider's work of a four-lane vector
        const Double2 curves = curveBySide (__builtin_shufflevector (positive, positive, 0, 0), __builtin_shufflevector (driven, u, 0, 2),
                                            __builtin_shufflevector (d, u, 0, 2));
        curveA = __builtin_shufflevector (curves, curves, 0, 0), curveB = __builtin_shufflevector (curves, curves, 1, 1);
    }

    curveA = select<Double2> (positive, loadChannels<numChannels> (s.inOutScale) * curveA, curveA);
    storeChannels<numChannels> (s.inSmoother, sm);
    storeChannels<numChannels> (s.inPeak, peak);
    storeChannels<numChannels> (s.inLowState, mulAdd (curveA - lowState, loadChannels<numChannels> (s.inLowCoef), lowState));
    storeChannels<numChannels> (s.inTrackState, mulAdd (curveA - trackState, k, trackState));
    const Double2 saturated = (curveB + curveA) * 0.36 * inverseOf<numChannels> (sm, smootherState, s.inInverseSmoother) * loadChannels<numChannels> (s.inTrim);

    const Double2 shelfState = loadChannels<numChannels> (s.lowShelfState);
    const Double2 shelfLowPass = mulAdd (saturated - shelfState, loadChannels<numChannels> (s.lowShelfCoef), shelfState);
    storeChannels<numChannels> (s.lowShelfState, shelfLowPass);
    const Double2 shelved = mulAdd (loadChannels<numChannels> (s.lowShelfAmount), shelfLowPass, saturated);

    // transformer core; the added and removed terms belong to the curve
    const Double2 coreState = loadChannels<numChannels> (s.coreSmoother);
    const Double2 drive = mulAdd (loadChannels<numChannels> (s.coreDrive) - coreState, loadChannels<numChannels> (s.coreSmootherCoef), coreState);
    const Double2 z = shelved * drive;
    const Double2 oldFlux = loadChannels<numChannels> (s.coreFlux);
    const Double2 flux = mulAdd (-loadChannels<numChannels> (s.coreLeak), oldFlux, z) + oldFlux;
    const Double2 w = stdMin (broadcast<Double2> (1.0), abs (flux));
    const Double2 sw = stdMin (broadcast<Double2> (1.0), ((mulAdd (w * w, broadcast<Double2> (-0.5), w) - w) + w) * 0.24);
    const Double2 q = ((mulAdd (sw * sw, -0.33333333 * sw, sw) - sw) + sw) * 4.166666667;
    // r = |flux| / q (1 where q is too small to divide by) and 1 / m in one division: with
    // average = 0.43 r + 0.57 old, m = (r - average) 0.691 + average = rShare r + oldShare old,
    // so for r = rn / rd, 1 / m = rd / (rShare rn + oldShare old rd), within rounding
    const auto divides = abs (q) > 1e-9;
    const Double2 rn = select<Double2> (divides, abs (flux), broadcast<Double2> (1.0));
    const Double2 rd = select<Double2> (divides, q, broadcast<Double2> (1.0));
    const Double2 oldAverage = loadChannels<numChannels> (s.corePermeability);
    constexpr double rShare = 0.691 + 0.309 * 0.43, oldShare = 0.309 * (1.0 - 0.43);
    const auto quotients = divideTwice<numChannels> (rn, rd, rd, mulAdd (rn, broadcast<Double2> (rShare), (oldAverage * oldShare) * rd));
    const Double2 r = quotients.first, inverseM = quotients.second;
    const Double2 average = mulAdd (r, broadcast<Double2> (0.43), mulAdd (oldAverage, broadcast<Double2> (-0.43), oldAverage));
    const Double2 correction = (inverseM - loadChannels<numChannels> (s.coreCorrection)) * 0.5;
    storeChannels<numChannels> (s.coreSmoother, drive);
    storeChannels<numChannels> (s.coreFlux, flux);
    storeChannels<numChannels> (s.corePermeability, average);
    storeChannels<numChannels> (s.coreCorrection, correction);
    // the plain core's ((z correction) 3) / drive with z = shelved drive: the drive cancels, to
    // within an ulp or two, and takes a division with it
    return (shelved * correction) * 3.0;
}

/** Output saturator with its slew limiter, high shelf and DC blocker of both channels. */
template <int numChannels>
inline void processBack (FastEngineState& s, Double2 x) noexcept
{
    const Double2 smootherState = loadChannels<numChannels> (s.outSmoother);
    const Double2 sm = mulAdd (loadChannels<numChannels> (s.outLevel) - smootherState, loadChannels<numChannels> (s.outSmootherCoef), smootherState);
    storeChannels<numChannels> (s.outSmoother, sm);
    const Double2 xs = x * sm;
    const Double2 n = curveBySide (xs > 0.0, xs, xs);
    const Double2 oldState = loadChannels<numChannels> (s.outState);
    const Double2 e = rationalCurve ((n - oldState) * loadChannels<numChannels> (s.outSlope));
    const Double2 state = mulAdd (e, loadChannels<numChannels> (s.outStep), oldState);
    storeChannels<numChannels> (s.outState, state);
    const Double2 saturated = state * inverseOf<numChannels> (sm, smootherState, s.outInverseSmoother);

    const Double2 shelfState = loadChannels<numChannels> (s.highShelfState);
    const Double2 shelfLowPass = mulAdd (saturated - shelfState, loadChannels<numChannels> (s.highShelfCoef), shelfState);
    storeChannels<numChannels> (s.highShelfState, shelfLowPass);
    const Double2 shelved = mulAdd (loadChannels<numChannels> (s.highShelfAmount), saturated - shelfLowPass, saturated);

    const Double2 dcState = loadChannels<numChannels> (s.dcBlockerState);
    const Double2 dcLowPass = mulAdd (shelved - dcState, loadChannels<numChannels> (s.dcBlockerCoef), dcState);
    storeChannels<numChannels> (s.dcBlockerState, dcLowPass);
    storeChannels<numChannels> (s.finalOutput, shelved - dcLowPass);
}

template <int numChannels>
__attribute__ ((flatten)) void processFrame (FastEngineState& s, double left, double right) noexcept
{
    const Double2 networkInput = processFront<numChannels> (s, Double2 { left, right });
    const auto starts = runStarts<numChannels> (s, networkInput);
    runEnds<numChannels> (s, networkInput, starts.out);
    processBack<numChannels> (s, loadChannels<numChannels> (s.networkOutput));
}

/** A block of frames in chunks: the network runs skewed, each step taking one frame's chain
    starts with the previous frame's chain ends, and alongside it the colouration in front of the
    network for the next chunk and behind it for the previous chunk. Nothing flows back from the
    network into the front or from the back into the network, so this renders the same as frame
    by frame, while the independent work fills the processor during the network's long chain. */
template <int numChannels>
__attribute__ ((flatten)) void processBlock (FastEngineState& s, const double* const* input, double* const* output, double* gains, int numFrames) noexcept
{
    constexpr int chunkLength = 32;
    // two of each, by chunk parity: one being filled while the other is used
    alignas (16) double networkInput[2][chunkLength][2];
    alignas (16) double networkOutput[2][chunkLength][2];
    double networkGain[2][chunkLength];

    const auto front = [&] (int frame, double* into)
    {
        const Double2 x { input[0][frame], numChannels == 2 ? input[numChannels - 1][frame] : 0.0 };
        store (into, processFront<numChannels> (s, x));
    };

    const auto back = [&] (int frame, const double* from, double gain)
    {
        processBack<numChannels> (s, load<Double2> (from));
        gains[frame] = gain;

        for (int ch = 0; ch < numChannels; ++ch)
            output[ch][frame] = s.finalOutput[ch] * s.outputScale;
    };

    const auto keepNetworkOutput = [&] (double* into, double& gain)
    {
        store (into, load<Double2> (s.networkOutput));
        gain = s.gain;
    };

    if (numFrames <= 0)
        return;

    const int numChunks = (numFrames + chunkLength - 1) / chunkLength;
    const auto lengthOf = [&] (int chunk) { return chunk < numChunks - 1 ? chunkLength : numFrames - chunk * chunkLength; };

    for (int i = 0; i < lengthOf (0); ++i)
        front (i, networkInput[0][i]);

    for (int chunk = 0; chunk < numChunks; ++chunk)
    {
        const int first = chunk * chunkLength, length = lengthOf (chunk);
        const int nextLength = chunk + 1 < numChunks ? lengthOf (chunk + 1) : 0;
        const int previousLength = chunk > 0 ? chunkLength : 0;
        const auto& in = networkInput[chunk & 1];
        auto& out = networkOutput[chunk & 1];
        auto& gain = networkGain[chunk & 1];
        auto& nextIn = networkInput[(chunk + 1) & 1];
        const auto& previousOut = networkOutput[(chunk + 1) & 1];
        const auto& previousGain = networkGain[(chunk + 1) & 1];

        Double2 previousX = load<Double2> (in[0]);
        auto previousStarts = runStarts<numChannels> (s, previousX);

        for (int i = 0; i < length; ++i)
        {
            if (i < nextLength)
                front (first + chunkLength + i, nextIn[i]);

            if (i > 0)
            {
                const Double2 x = load<Double2> (in[i]);
                const auto starts = runStartsWithPreviousEnds<numChannels> (s, x, previousX, previousStarts.out);
                keepNetworkOutput (out[i - 1], gain[i - 1]);
                previousX = x;
                previousStarts = starts;
            }

            if (i < previousLength)
                back (first - chunkLength + i, previousOut[i], previousGain[i]);
        }

        runEnds<numChannels> (s, previousX, previousStarts.out);
        keepNetworkOutput (out[length - 1], gain[length - 1]);

        for (int i = length; i < previousLength; ++i)
            back (first - chunkLength + i, previousOut[i], previousGain[i]);
    }

    const int last = numChunks - 1;
    for (int i = 0; i < lengthOf (last); ++i)
        back (last * chunkLength + i, networkOutput[last & 1][i], networkGain[last & 1][i]);
}
} // namespace
