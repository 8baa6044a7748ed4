#pragma once

#include "dsp/Lanes.h"
#include "dsp/OnePoleFilter.h"

/** The input saturator's coefficients, written by the set-up, on any lane type V (a double in
    the plain part, channel lanes in the fast engine). */
template <typename V>
struct InputSaturatorDesign
{
    /** the smoothed level's target and the smoother's one-pole coefficient (15 Hz) */
    V level, smootherCoefficient;
    /** gain into the first curve and its scale, and the output trim 10^(2.75/20) */
    V drive, outScale, trim;
    V peakRelease;
    /** the slow tracker's coefficient and the level-dependent one's base */
    V lowCoef, trackCoef;
};

/** Its signal state: the smoothed level, the peak follower and the two trackers. */
template <typename V>
struct InputSaturatorSignal
{
    V smoother, peak, lowState, trackState;
};

namespace
{
/** One sample of the input saturator on any lane type: arithmetic supplies the curves and the
    division by the smoothed level (InputSaturator.cpp for the model itself). Two trackers follow
    the first curve's output and feed back into the curves, so the transfer depends on the recent
    programme. */
template <typename V, typename Arithmetic>
inline V saturateInput (const InputSaturatorDesign<V>& design, InputSaturatorSignal<V>& signal, V x,
                        const Arithmetic& arithmetic) noexcept
{
    // the smoother moves before it divides, so it is never 0 there
    const V previous = signal.smoother;
    const V sm = onePoleLowPass (signal.smoother, design.level, design.smootherCoefficient);
    const V xs = x * sm;

    const V a = lanes::magnitude (xs);
    signal.peak = lanes::select (a > signal.peak, a, lanes::mulAdd (signal.peak - a, design.peakRelease, a));
    const V k = lanes::minOrFirst (lanes::splat<V> (1.0),
                                   lanes::mulAdd (signal.peak * design.trackCoef, lanes::splat<V> (100.0),
                                                  design.trackCoef));

    // the side of each curve follows the scaled input, not the curve's own argument
    const V d = xs - signal.lowState;
    const V u = xs + signal.trackState;
    const auto positive = xs > 0.0;
    const auto curves = arithmetic.sidedCurves (positive, d * design.drive, d, u, u);
    const V curveA = lanes::select (positive, design.outScale * curves.first, curves.first);
    const V curveB = curves.second;

    signal.lowState = lanes::mulAdd (curveA - signal.lowState, design.lowCoef, signal.lowState);
    signal.trackState = lanes::mulAdd (curveA - signal.trackState, k, signal.trackState);
    return arithmetic.overSmoothed ((curveB + curveA) * 0.36, sm, previous) * design.trim;
}
} // namespace

/** Asymmetric saturator in front of the stage network (saturateInput). */
struct InputSaturator
{
    InputSaturatorDesign<double> design { 0.15848931924611714, 0.0, 1.0, 0.0, 1.3724609610075533,
                                          0.9996457543866054, 0.0035, 0.007 };
    InputSaturatorSignal<double> signal {};
    double sampleRate = 44100.0;

    /** curveShape is pow (saturationDrive, 0.4), compressDrive is 6 h * 1.6. */
    void setup (double newSampleRate, double curveShape, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
