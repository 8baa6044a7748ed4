#pragma once

#include "dsp/Lanes.h"
#include "dsp/OnePoleFilter.h"

/** The input saturator's members, once: DESIGN (name, initial) for a coefficient, SIGNAL (name,
    initial) for signal state. The plain component and the fast engine's lanes both come from it. */
// clang-format leaves the member lists' hand-aligned columns alone.
// clang-format off
#define ZOLQJR_INPUT_SATURATOR_MEMBERS(DESIGN, SIGNAL)                                                                      \
    /* the smoothed level: its target, its one-pole coefficient (15 Hz) and its state */                                   \
    DESIGN (level, 0.15848931924611714) DESIGN (smootherCoefficient, 0.0) SIGNAL (smoother, 0.0)                            \
    /* gain into the first curve and its scale */                                                                           \
    DESIGN (drive, 1.0) DESIGN (outScale, 0.0)                                                                              \
    /* 10^(2.75/20) */                                                                                                      \
    DESIGN (trim, 1.3724609610075533)                                                                                       \
    SIGNAL (peak, 0.0) DESIGN (peakRelease, 0.9996457543866054)                                                             \
    /* the slow tracker and the level-dependent one */                                                                      \
    DESIGN (lowCoef, 0.0035) DESIGN (trackCoef, 0.007) SIGNAL (lowState, 0.0) SIGNAL (trackState, 0.0)
// clang-format on

namespace
{
/** One sample of the input saturator on any lane type: part holds the members above as lanes,
    arithmetic supplies the curves and the division by the smoothed level (InputSaturator.cpp for
    the model itself). Two trackers follow the first curve's output and feed back into the
    curves, so the transfer depends on the recent programme. */
template <typename Part, typename V, typename Arithmetic>
inline V saturateInput (Part& p, V x, const Arithmetic& arithmetic) noexcept
{
    // the smoother moves before it divides, so it is never 0 there
    const V previous = p.smoother;
    const V sm = onePoleLowPass (p.smoother, p.level, p.smootherCoefficient);
    const V xs = x * sm;

    const V a = lanes::magnitude (xs);
    p.peak = lanes::select (a > p.peak, a, lanes::mulAdd (p.peak - a, p.peakRelease, a));
    const V k = lanes::minOrFirst (lanes::splat<V> (1.0), lanes::mulAdd (p.peak * p.trackCoef, lanes::splat<V> (100.0), p.trackCoef));

    // the side of each curve follows the scaled input, not the curve's own argument
    const V d = xs - p.lowState;
    const V u = xs + p.trackState;
    const auto positive = xs > 0.0;
    const auto curves = arithmetic.sidedCurves (positive, d * p.drive, d, u, u);
    const V curveA = lanes::select (positive, p.outScale * curves.first, curves.first);
    const V curveB = curves.second;

    p.lowState = lanes::mulAdd (curveA - p.lowState, p.lowCoef, p.lowState);
    p.trackState = lanes::mulAdd (curveA - p.trackState, k, p.trackState);
    return arithmetic.overSmoothed ((curveB + curveA) * 0.36, sm, previous) * p.trim;
}
} // namespace

/** Asymmetric saturator in front of the stage network (saturateInput). */
struct InputSaturator
{
#define ZOLQJR_MEMBER(name, initial) double name = initial;
    ZOLQJR_INPUT_SATURATOR_MEMBERS (ZOLQJR_MEMBER, ZOLQJR_MEMBER)
#undef ZOLQJR_MEMBER
    double sampleRate = 44100.0;

    /** curveShape is pow (saturationDrive, 0.4), compressDrive is 6 h * 1.6. */
    void setup (double newSampleRate, double curveShape, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
