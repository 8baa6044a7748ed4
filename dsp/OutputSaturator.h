#pragma once

#include "dsp/Lanes.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/Shaping.h"

/** The output saturator's members, once, as for the input saturator. */
// clang-format leaves the member lists' hand-aligned columns alone.
// clang-format off
#define ZOLQJR_OUTPUT_SATURATOR_MEMBERS(DESIGN, SIGNAL)                                                                     \
    /* the smoothed level: its target, its one-pole coefficient (1 Hz) and its state */                                    \
    DESIGN (level, 0.0) DESIGN (smootherCoefficient, 0.0) SIGNAL (smoother, 0.0)                                            \
    /* step is 1 / slope: about the largest change per sample the limiter lets through */                                   \
    DESIGN (slope, 14.622360396567885) DESIGN (step, 0.06838841150671658)                                                   \
    SIGNAL (state, 0.0)
// clang-format on

namespace
{
/** One sample of the output saturator on any lane type: an asymmetric curve followed by a soft
    slew limiter, adding high-frequency, high-level distortion that grows with the compression.
    arithmetic supplies the curve and the division by the smoothed level. */
template <typename Part, typename V, typename Arithmetic>
inline V saturateOutput (Part& p, V x, const Arithmetic& arithmetic) noexcept
{
    const V previous = p.smoother;
    const V sm = onePoleLowPass (p.smoother, p.level, p.smootherCoefficient);
    const V xs = x * sm;
    const V n = arithmetic.sidedCurve (xs > 0.0, xs, xs);
    const V e = rationalCurve ((n - p.state) * p.slope);
    p.state = lanes::mulAdd (e, p.step, p.state);
    return arithmetic.overSmoothed (p.state, sm, previous);
}
} // namespace

/** Output saturator with its slew limiter (saturateOutput). */
struct OutputSaturator
{
#define ZOLQJR_MEMBER(name, initial) double name = initial;
    ZOLQJR_OUTPUT_SATURATOR_MEMBERS (ZOLQJR_MEMBER, ZOLQJR_MEMBER)
#undef ZOLQJR_MEMBER

    /** compressDrive is 6 h * 1.6. */
    void setup (double sampleRate, double saturationDrive, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
