#pragma once

#include "dsp/Lanes.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/Shaping.h"

/** The output saturator's coefficients on any lane type, as for the input saturator. */
template <typename V>
struct OutputSaturatorDesign
{
    /** the smoothed level's target and the smoother's one-pole coefficient (1 Hz) */
    V level, smootherCoefficient;
    /** step is 1 / slope: about the largest change per sample the limiter lets through */
    V slope, step;
};

/** Its signal state: the smoothed level and the stage's output. */
template <typename V>
struct OutputSaturatorSignal
{
    V smoother, state;
};

namespace
{
/** One sample of the output saturator on any lane type: an asymmetric curve followed by a soft
    slew limiter, adding high-frequency, high-level distortion that grows with the compression.
    arithmetic supplies the curve and the division by the smoothed level. */
template <typename V, typename Arithmetic>
inline V saturateOutput (const OutputSaturatorDesign<V>& design, OutputSaturatorSignal<V>& signal, V x,
                         const Arithmetic& arithmetic) noexcept
{
    const V previous = signal.smoother;
    const V sm = onePoleLowPass (signal.smoother, design.level, design.smootherCoefficient);
    const V xs = x * sm;
    const V n = arithmetic.sidedCurve (xs > 0.0, xs, xs);
    const V e = rationalCurve ((n - signal.state) * design.slope);
    signal.state = lanes::mulAdd (e, design.step, signal.state);
    return arithmetic.overSmoothed (signal.state, sm, previous);
}
} // namespace

/** Output saturator with its slew limiter (saturateOutput). */
struct OutputSaturator
{
    OutputSaturatorDesign<double> design { 0.0, 0.0, 14.622360396567885, 0.06838841150671658 };
    OutputSaturatorSignal<double> signal {};

    /** compressDrive is 6 h * 1.6. */
    void setup (double sampleRate, double saturationDrive, double compressDrive) noexcept;

    double process (double x) noexcept;

    bool isFinite() const noexcept;
};
