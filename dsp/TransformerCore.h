#pragma once

#include "dsp/Lanes.h"
#include "dsp/OnePoleFilter.h"

/** The transformer core's members, once, as for the input saturator. */
// clang-format leaves the member lists' hand-aligned columns alone.
// clang-format off
#define ZOLQJR_TRANSFORMER_CORE_MEMBERS(DESIGN, SIGNAL)                                                                     \
    /* the flux scale per sample, smoothed (15 Hz) */                                                                       \
    DESIGN (drive, 0.0031622776601687415) DESIGN (smootherCoefficient, 0.0) SIGNAL (smoother, 0.0)                          \
    /* the leaky integral of the driven signal and its leak per sample */                                                   \
    SIGNAL (flux, 0.0) DESIGN (leak, 0.0)                                                                                   \
    /* the slow average of the core ratio, and the output correction */                                                     \
    SIGNAL (permeabilityAverage, 0.0) SIGNAL (correction, 0.0)
// clang-format on

namespace
{
/** The share of a new core ratio in its slow average, and of the ratio in the mix m. */
constexpr double permeabilityFollow = 0.43, permeabilityWeight = 0.691;

template <typename V>
inline V nextPermeabilityAverage (V ratio, V average) noexcept
{
    return lanes::mulAdd (ratio, lanes::splat<V> (permeabilityFollow), lanes::mulAdd (average, lanes::splat<V> (-permeabilityFollow), average));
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
template <typename Part, typename V, typename Arithmetic>
inline V saturateCore (Part& p, V x, const Arithmetic& arithmetic) noexcept
{
    const V u = onePoleLowPass (p.smoother, p.drive, p.smootherCoefficient);
    const V z = x * u;
    p.flux = lanes::mulAdd (-p.leak, p.flux, z) + p.flux;

    // s = 0.24 (w - w^2/2) and q = 4.166666667 (s - s^3/3): the terms added and removed again
    // are not exact no-ops in floating point and are part of the curve as tuned
    const V w = lanes::minOrFirst (lanes::splat<V> (1.0), lanes::magnitude (p.flux));
    const V s = lanes::minOrFirst (lanes::splat<V> (1.0), ((lanes::mulAdd (w * w, lanes::splat<V> (-0.5), w) - w) + w) * 0.24);
    const V q = ((lanes::mulAdd (s * s, -0.33333333 * s, s) - s) + s) * 4.166666667;

    // r = |flux| / q, or 1 where q is too small to divide by
    const auto divides = lanes::magnitude (q) > 1e-9;
    const V rn = lanes::select (divides, lanes::magnitude (p.flux), lanes::splat<V> (1.0));
    const V rd = lanes::select (divides, q, lanes::splat<V> (1.0));
    const auto ratioAndInverseMix = arithmetic.coreRatio (rn, rd, p.permeabilityAverage);
    p.permeabilityAverage = nextPermeabilityAverage (ratioAndInverseMix.first, p.permeabilityAverage);
    // a one-pole filter with its pole at -1/2: for a steady m it settles at 1 / (3 m), which the
    // factor 3 below undoes, so an unsaturated core (m = 1) passes its input unchanged
    p.correction = (ratioAndInverseMix.second - p.correction) * 0.5;
    return arithmetic.undrive ((z * p.correction) * 3.0, (x * p.correction) * 3.0, u);
}
} // namespace

/** Transformer core (saturateCore). */
struct TransformerCore
{
#define ZOLQJR_MEMBER(name, initial) double name = initial;
    ZOLQJR_TRANSFORMER_CORE_MEMBERS (ZOLQJR_MEMBER, ZOLQJR_MEMBER)
#undef ZOLQJR_MEMBER

    /** curveShape is pow (saturationDrive, 0.4), compressDrive is 6 h * 1.6. */
    void setup (double sampleRate, double curveShape, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
