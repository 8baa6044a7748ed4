#pragma once

#include "dsp/Lanes.h"
#include "dsp/OnePoleFilter.h"

/** The transformer core's coefficients on any lane type, as for the input saturator. */
template <typename V>
struct TransformerCoreDesign
{
    /** the flux scale per sample and its smoother's one-pole coefficient (15 Hz); the leak of
        the flux integral per sample */
    V drive, smootherCoefficient, leak;
};

/** Its signal state: the smoothed drive, the leaky flux integral, the slow average of the core
    ratio and the output correction. */
template <typename V>
struct TransformerCoreSignal
{
    V smoother, flux, permeabilityAverage, correction;
};

namespace
{
/** The share of a new core ratio in its slow average, and of the ratio in the mix m. */
constexpr double permeabilityFollow = 0.43, permeabilityWeight = 0.691;

template <typename V>
inline V nextPermeabilityAverage (V ratio, V average) noexcept
{
    return lanes::mulAdd (ratio, lanes::splat<V> (permeabilityFollow),
                          lanes::mulAdd (average, lanes::splat<V> (-permeabilityFollow), average));
}

/** m = (r - average) 0.691 + average, with the average after its update. */
template <typename V>
inline V permeabilityMix (V ratio, V average) noexcept
{
    return lanes::mulAdd (ratio - average, lanes::splat<V> (permeabilityWeight), average);
}

/** One sample of the transformer core on any lane type: a leaky flux integral whose saturation
    lowers the gain, mostly at low frequencies and high levels; unsaturated, the stage passes its
    input unchanged. arithmetic supplies the core ratio r with 1 / m, and the division by the
    drive (TransformerCore.cpp for the model itself). */
template <typename V, typename Arithmetic>
inline V saturateCore (const TransformerCoreDesign<V>& design, TransformerCoreSignal<V>& signal, V x,
                       const Arithmetic& arithmetic) noexcept
{
    const V u = onePoleLowPass (signal.smoother, design.drive, design.smootherCoefficient);
    const V z = x * u;
    signal.flux = lanes::mulAdd (-design.leak, signal.flux, z) + signal.flux;

    // s = 0.24 (w - w^2/2) and q = 4.166666667 (s - s^3/3): the terms added and removed again
    // are not exact no-ops in floating point and are part of the curve as tuned
    const V w = lanes::minOrFirst (lanes::splat<V> (1.0), lanes::magnitude (signal.flux));
    const V s = lanes::minOrFirst (lanes::splat<V> (1.0),
                                   ((lanes::mulAdd (w * w, lanes::splat<V> (-0.5), w) - w) + w) * 0.24);
    const V q = ((lanes::mulAdd (s * s, -0.33333333 * s, s) - s) + s) * 4.166666667;

    // r = |flux| / q, or 1 where q is too small to divide by
    const auto divides = lanes::magnitude (q) > 1e-9;
    const V rn = lanes::select (divides, lanes::magnitude (signal.flux), lanes::splat<V> (1.0));
    const V rd = lanes::select (divides, q, lanes::splat<V> (1.0));
    const auto ratioAndInverseMix = arithmetic.coreRatio (rn, rd, signal.permeabilityAverage);
    signal.permeabilityAverage = nextPermeabilityAverage (ratioAndInverseMix.first, signal.permeabilityAverage);
    // a one-pole filter with its pole at -1/2: for a steady m it settles at 1 / (3 m), which the
    // factor 3 below undoes, so an unsaturated core (m = 1) passes its input unchanged
    signal.correction = (ratioAndInverseMix.second - signal.correction) * 0.5;
    return arithmetic.undrive ((z * signal.correction) * 3.0, (x * signal.correction) * 3.0, u);
}
} // namespace

/** Transformer core (saturateCore). */
struct TransformerCore
{
    TransformerCoreDesign<double> design { 0.0031622776601687415, 0.0, 0.0 };
    TransformerCoreSignal<double> signal {};

    /** curveShape is pow (saturationDrive, 0.4), compressDrive is 6 h * 1.6. */
    void setup (double sampleRate, double curveShape, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
