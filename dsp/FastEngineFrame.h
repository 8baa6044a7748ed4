#pragma once

// The fast engine's per-frame code. Included only by the kernel translation units, each built
// for one instruction set; everything here has internal linkage for that reason. Arithmetic
// follows the plain engine's components operation by operation, so that every stage except the
// exponentials, logarithms and the raised cosine of the network renders identical bits.

#include "dsp/FastEngineState.h"
#include "dsp/VectorMath.h"

#include <cmath>
#include <type_traits>

namespace
{
template <typename V>
inline V rationalCurve (V x) noexcept
{
    const V ax = abs (x);
    const V xx = x * x;
    const V num = ((0.821226666969744 * ax + 0.893229853513558) * xx + (2.45550750702956 * ax + 2.45550750702956)) * x;
    const V den = abs (0.814642734961073 * x * ax + x) * (xx + 2.44506634652299) + 2.44506634652299;
    return num / den;
}

template <typename V>
inline V sqrtCurve (V x) noexcept
{
    return x / sqrt (x * x + 1.0);
}

/** Channel lanes as one vector in stereo. A mono frame reads and writes the left lane only, so
    the right channel's state is left untouched; loads and stores keep the same width from one
    frame to the next, so a store always forwards to the next frame's load. */
template <int numChannels>
inline Double2 loadChannels (const double* p) noexcept
{
    if constexpr (numChannels == 2)
        return load<Double2> (p);
    else
        return Double2 { p[0], 0.0 };
}

template <int numChannels>
inline void storeChannels (double* p, Double2 v) noexcept
{
    if constexpr (numChannels == 2)
        store (p, v);
    else
        p[0] = v[0];
}

/** Network lanes: both channels of two stages in stereo, the left channel of two in mono. */
template <int numChannels>
using NetworkLanes = std::conditional_t<numChannels == 2, Double4, Double2>;

template <int numChannels>
inline NetworkLanes<numChannels> loadNetwork (const double* p) noexcept
{
    if constexpr (numChannels == 2)
        return load<Double4> (p);
    else
        return Double2 { p[0], p[2] };
}

template <int numChannels>
inline void storeNetwork (double* p, NetworkLanes<numChannels> v) noexcept
{
    if constexpr (numChannels == 2)
    {
        store (p, v);
    }
    else
    {
        p[0] = v[0];
        p[2] = v[1];
    }
}

/** The left channel's lanes [X, Y] of a lane set [X left, X right, Y left, Y right], or in mono
    the lanes themselves. */
template <typename V>
inline Double2 leftLanes (V lanes) noexcept
{
    if constexpr (lanesOf<V> == 4)
        return __builtin_shufflevector (lanes, lanes, 0, 2);
    else
        return lanes;
}

/** Presence equaliser, input saturator, low shelf and transformer core of both channels. */
template <int numChannels>
inline Double2 processFront (FastEngineState& s, Double2 x) noexcept
{
    const Double2 x1 = loadChannels<numChannels> (s.eqX1), x2 = loadChannels<numChannels> (s.eqX2);
    const Double2 y1 = loadChannels<numChannels> (s.eqY1), y2 = loadChannels<numChannels> (s.eqY2);
    const Double2 eq = loadChannels<numChannels> (s.eqB0) * x + loadChannels<numChannels> (s.eqB1) * x1 + loadChannels<numChannels> (s.eqB2) * x2
                       - loadChannels<numChannels> (s.eqA1) * y1 - loadChannels<numChannels> (s.eqA2) * y2;
    storeChannels<numChannels> (s.eqX2, x1);
    storeChannels<numChannels> (s.eqX1, x);
    storeChannels<numChannels> (s.eqY2, y1);
    storeChannels<numChannels> (s.eqY1, eq);

    // input saturator: both sides of both curves at once, then the side the scaled input picks
    const Double2 smootherState = loadChannels<numChannels> (s.inSmoother);
    const Double2 sm = smootherState + (loadChannels<numChannels> (s.inLevel) - smootherState) * loadChannels<numChannels> (s.inSmootherCoef);
    const Double2 xs = eq * sm;
    const Double2 a = abs (xs);
    const Double2 oldPeak = loadChannels<numChannels> (s.inPeak);
    const Double2 peak = select<Double2> (a > oldPeak, a, a + (oldPeak - a) * loadChannels<numChannels> (s.inPeakRelease));
    const Double2 trackCoef = loadChannels<numChannels> (s.inTrackCoef);
    const Double2 k = stdMin (broadcast<Double2> (1.0), (peak * trackCoef) * 100.0 + trackCoef);

    const Double2 lowState = loadChannels<numChannels> (s.inLowState);
    const Double2 trackState = loadChannels<numChannels> (s.inTrackState);
    const Double2 d = xs - lowState;
    const Double2 u = xs + trackState;
    const Double4 rational = rationalCurve (__builtin_shufflevector (d * loadChannels<numChannels> (s.inDrive), u, 0, 1, 2, 3));
    const Double4 soft = sqrtCurve (__builtin_shufflevector (d, u, 0, 1, 2, 3));
    const auto positive = xs > 0.0;
    const Double2 curveA = select<Double2> (positive, loadChannels<numChannels> (s.inOutScale) * __builtin_shufflevector (rational, rational, 0, 1),
                                            __builtin_shufflevector (soft, soft, 0, 1));
    const Double2 curveB = select<Double2> (positive, __builtin_shufflevector (rational, rational, 2, 3),
                                            __builtin_shufflevector (soft, soft, 2, 3));
    storeChannels<numChannels> (s.inSmoother, sm);
    storeChannels<numChannels> (s.inPeak, peak);
    storeChannels<numChannels> (s.inLowState, lowState + (curveA - lowState) * loadChannels<numChannels> (s.inLowCoef));
    storeChannels<numChannels> (s.inTrackState, trackState + (curveA - trackState) * k);
    const Double2 saturated = (curveB + curveA) * 0.36 / sm * loadChannels<numChannels> (s.inTrim);

    const Double2 shelfState = loadChannels<numChannels> (s.lowShelfState);
    const Double2 shelfLowPass = shelfState + (saturated - shelfState) * loadChannels<numChannels> (s.lowShelfCoef);
    storeChannels<numChannels> (s.lowShelfState, shelfLowPass);
    const Double2 shelved = saturated + loadChannels<numChannels> (s.lowShelfAmount) * shelfLowPass;

    // transformer core; the added and removed terms belong to the curve
    const Double2 coreState = loadChannels<numChannels> (s.coreSmoother);
    const Double2 drive = coreState + (loadChannels<numChannels> (s.coreDrive) - coreState) * loadChannels<numChannels> (s.coreSmootherCoef);
    const Double2 z = shelved * drive;
    const Double2 oldFlux = loadChannels<numChannels> (s.coreFlux);
    const Double2 flux = (z - loadChannels<numChannels> (s.coreLeak) * oldFlux) + oldFlux;
    const Double2 w = stdMin (broadcast<Double2> (1.0), abs (flux));
    const Double2 sw = stdMin (broadcast<Double2> (1.0), ((((w * w) * (-0.5) + w) - w) + w) * 0.24);
    const Double2 q = ((((sw * sw) * (-0.33333333 * sw) + sw) - sw) + sw) * 4.166666667;
    const Double2 r = select<Double2> (abs (q) > 1e-9, abs (flux) / q, broadcast<Double2> (1.0));
    const Double2 oldAverage = loadChannels<numChannels> (s.corePermeability);
    const Double2 average = 0.43 * r + (oldAverage - oldAverage * 0.43);
    const Double2 m = (r - average) * 0.691 + average;
    const Double2 correction = (1.0 / m - loadChannels<numChannels> (s.coreCorrection)) * 0.5;
    storeChannels<numChannels> (s.coreSmoother, drive);
    storeChannels<numChannels> (s.coreFlux, flux);
    storeChannels<numChannels> (s.corePermeability, average);
    storeChannels<numChannels> (s.coreCorrection, correction);
    return ((z * correction) * 3.0) / drive;
}

/** The detectors of two left stages, the chain starts A and C (offset 0) or the chain ends B
    and D (offset 2), fed with last frame's stage outputs as the network heard them; returns mu. */
template <int numChannels, int offset>
inline Double2 detect (FastEngineState& s, NetworkLanes<numChannels> heardPerChannel) noexcept
{
    // linked stereo: the left detectors hear the mean of both channels
    Double2 heard = leftLanes (heardPerChannel);
    if constexpr (numChannels == 2)
        heard = (heard + __builtin_shufflevector (heardPerChannel, heardPerChannel, 1, 3)) * 0.5;

    const Double2 x = abs (heard);
    const Double2 x1 = load<Double2> (s.detX1 + offset), x2 = load<Double2> (s.detX2 + offset);
    const Double2 y1 = load<Double2> (s.detY1 + offset), y2 = load<Double2> (s.detY2 + offset);
    const Double2 t = load<Double2> (s.detB0 + offset) * x + load<Double2> (s.detB1 + offset) * x1
                      + load<Double2> (s.detB2 + offset) * x2 - load<Double2> (s.detA1 + offset) * y1
                      - load<Double2> (s.detA2 + offset) * y2;
    store (s.detX2 + offset, x1);
    store (s.detX1 + offset, x);
    store (s.detY2 + offset, y1);
    store (s.detY1 + offset, t);

    const Double2 envelope = load<Double2> (s.envelope + offset);
    const Double2 k = load<Double2> (s.attackWeight + offset);
    const Double2 next = select<Double2> (t > envelope, t * (1.0 - k) + envelope * k,
                                          t + (envelope - t) * load<Double2> (s.releaseCoef + offset));
    store (s.envelope + offset, next);

    Double2 mu = next * s.muScale + 0.67;
    mu = select<Double2> (mu < 0.67, broadcast<Double2> (0.67), mu);
    return select<Double2> (mu > 2000.0, broadcast<Double2> (2000.0), mu);
}

/** Spreads a mu per left stage [X, Y] over the lanes of both channels. */
template <int numChannels>
inline NetworkLanes<numChannels> bothChannels (Double2 mu) noexcept
{
    if constexpr (numChannels == 2)
        return __builtin_shufflevector (mu, mu, 0, 0, 1, 1);
    else
        return mu;
}

/** The gain cells of one lane set; last is each cell's previous output. */
template <typename V>
inline V amplify (const FastEngineState& s, V plate, V mu, V last) noexcept
{
    const V grid = stdClamp (last * s.gridFeedback, -19.5, 19.5) + s.gridBias;
    const V arg = s.kp * (grid / sqrt (plate * plate + s.kvb) + 1.0 / mu);
    return softplus (arg) * (plate / s.kp);
}

/** The programme-dependent attack and release of two left stages (offset as for detect) from
    this frame's reduction. */
template <int offset>
inline void updateTimes (FastEngineState& s, Double2 plate, Double2 out) noexcept
{
    // 0.001 rounded to single precision, as in the plain stage
    constexpr double msToSeconds = 0.0010000000474974513;
    using M = MaskOf<Double2>;

    const Double2 gain = select<Double2> (abs (plate) > 1e-9, abs (out) / abs (plate), broadcast<Double2> (2.325581395));
    const Double2 r = abs (stdMin (gain * s.reductionWeight, broadcast<Double2> (64.0)));
    // a reduction beyond 32 dB is all one to g, so no zero reaches the logarithm
    const Double2 reductionDb = -8.685889638065037 * log (select<Double2> (r < 1e-300, broadcast<Double2> (1e-300), r));
    const Double2 g = stdClamp (select<Double2> (reductionDb < 0.0, Double2 {},
                                                 stdMin (reductionDb, broadcast<Double2> (32.0)) * 0.03125),
                                0.0, 1.0);
    store (s.lastReductionShare + offset, g);

    if (s.anyProgressiveRelease)
    {
        const Double2 noReduction = load<Double2> (s.releaseAtNoReduction + offset);
        const Double2 ms = noReduction + g * (load<Double2> (s.releaseAtFullReduction + offset) - noReduction);
        const Double2 coef = exp (-1.0 / (ms * msToSeconds * s.stageSampleRate));
        const M progressive = (M) load<Double2> (s.progressiveReleaseMask + offset);
        store (s.releaseCoef + offset, select<Double2> (progressive, coef, load<Double2> (s.releaseCoef + offset)));
    }

    if (s.anyProgressiveAttack)
    {
        const Double2 noReduction = load<Double2> (s.attackAtNoReduction + offset);
        const Double2 ms = noReduction + g * (load<Double2> (s.attackAtFullReduction + offset) - noReduction);
        const Double2 coef = exp (-1.0 / (ms * msToSeconds * s.stageSampleRate));
        const M progressive = (M) load<Double2> (s.progressiveAttackMask + offset);
        store (s.attackCoef + offset, select<Double2> (progressive, coef, load<Double2> (s.attackCoef + offset)));
        store (s.attackWeight + offset, select<Double2> (progressive, raisedCosine (coef), load<Double2> (s.attackWeight + offset)));
    }
}

/** The four stages of each channel; x is the network input per channel. The two chain halves
    each run detector, gain cells and time update as one chain, so the chain ends' detectors
    and the chain starts' time updates overlap with the other half's gain cells. */
template <int numChannels>
inline void processNetwork (FastEngineState& s, Double2 x) noexcept
{
    using Lanes = NetworkLanes<numChannels>;
    constexpr int startOffset = 0, endOffset = 2;
    const bool updatesTimes = s.anyProgressiveAttack || s.anyProgressiveRelease;

    // the chain starts hear their feedback through a high-pass
    const Lanes startFeedback = loadNetwork<numChannels> (s.startFeedback);
    const Lanes highPassState = loadNetwork<numChannels> (s.feedbackHighPassState);
    const Lanes highPassLow = highPassState + (startFeedback - highPassState) * loadNetwork<numChannels> (s.feedbackHighPassCoef);
    storeNetwork<numChannels> (s.feedbackHighPassState, highPassLow);
    const Double2 startMu = detect<numChannels, startOffset> (s, startFeedback - highPassLow);
    const Double2 endMu = detect<numChannels, endOffset> (s, loadNetwork<numChannels> (s.endFeedback));

    Lanes startInput;
    if constexpr (numChannels == 2)
        startInput = __builtin_shufflevector (x, x, 0, 1, 0, 1);
    else
        startInput = __builtin_shufflevector (x, x, 0, 0);

    const Lanes startPlate = loadNetwork<numChannels> (s.startInputGain) * startInput;
    const Lanes startOut = amplify (s, startPlate, bothChannels<numChannels> (startMu), loadNetwork<numChannels> (s.startLastOutput));
    storeNetwork<numChannels> (s.startLastOutput, startOut);

    if (updatesTimes)
        updateTimes<startOffset> (s, leftLanes (startPlate), leftLanes (startOut));

    // the drift modulates only what stage A's detector hears
    const double driftScale = s.drift.advance() * s.driftDepth + 1.0;
    Lanes feedbackScale;
    if constexpr (numChannels == 2)
        feedbackScale = Double4 { driftScale, driftScale, 1.0, 1.0 };
    else
        feedbackScale = Double2 { driftScale, 1.0 };
    storeNetwork<numChannels> (s.startFeedback, startOut * feedbackScale);

    const Lanes endPlate = startOut * loadNetwork<numChannels> (s.endCompensation) * loadNetwork<numChannels> (s.endInputGain);
    const Lanes endOut = amplify (s, endPlate, bothChannels<numChannels> (endMu), loadNetwork<numChannels> (s.endLastOutput));
    storeNetwork<numChannels> (s.endLastOutput, endOut);
    storeNetwork<numChannels> (s.endFeedback, endOut);

    if (updatesTimes)
        updateTimes<endOffset> (s, leftLanes (endPlate), leftLanes (endOut));

    s.advancedSinceSetup = true;

    double inputSum = 0.0, outputSum = 0.0;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double b = endOut[numChannels == 2 ? ch : 0];
        const double d = endOut[numChannels == 2 ? 2 + ch : 1];
        s.networkOutput[ch] = d * s.compensationD * 0.3 + b * s.compensationB * 0.7;
        inputSum += std::fabs (x[ch]);
        outputSum += std::fabs (s.networkOutput[ch]);
    }

    if constexpr (numChannels == 1)
        s.gain = inputSum > 1e-9 ? outputSum / inputSum : 1.0;
    else
        s.gain = inputSum > 1e-9 ? (outputSum * 0.5) / (inputSum * 0.5) : 1.0;
}

/** Output saturator with its slew limiter, high shelf and DC blocker of both channels. */
template <int numChannels>
inline void processBack (FastEngineState& s) noexcept
{
    const Double2 x = loadChannels<numChannels> (s.networkOutput);
    const Double2 smootherState = loadChannels<numChannels> (s.outSmoother);
    const Double2 sm = smootherState + (loadChannels<numChannels> (s.outLevel) - smootherState) * loadChannels<numChannels> (s.outSmootherCoef);
    storeChannels<numChannels> (s.outSmoother, sm);
    const Double2 xs = x * sm;
    const Double2 n = select<Double2> (xs > 0.0, rationalCurve (xs), sqrtCurve (xs));
    const Double2 oldState = loadChannels<numChannels> (s.outState);
    const Double2 e = rationalCurve ((n - oldState) * loadChannels<numChannels> (s.outSlope));
    const Double2 state = e * loadChannels<numChannels> (s.outStep) + oldState;
    storeChannels<numChannels> (s.outState, state);
    const Double2 saturated = state / sm;

    const Double2 shelfState = loadChannels<numChannels> (s.highShelfState);
    const Double2 shelfLowPass = shelfState + (saturated - shelfState) * loadChannels<numChannels> (s.highShelfCoef);
    storeChannels<numChannels> (s.highShelfState, shelfLowPass);
    const Double2 shelved = saturated + loadChannels<numChannels> (s.highShelfAmount) * (saturated - shelfLowPass);

    const Double2 dcState = loadChannels<numChannels> (s.dcBlockerState);
    const Double2 dcLowPass = dcState + (shelved - dcState) * loadChannels<numChannels> (s.dcBlockerCoef);
    storeChannels<numChannels> (s.dcBlockerState, dcLowPass);
    storeChannels<numChannels> (s.finalOutput, shelved - dcLowPass);
}

template <int numChannels>
void processFrame (FastEngineState& s, double left, double right) noexcept
{
    const Double2 networkInput = processFront<numChannels> (s, Double2 { left, right });
    processNetwork<numChannels> (s, networkInput);
    processBack<numChannels> (s);
}
} // namespace
