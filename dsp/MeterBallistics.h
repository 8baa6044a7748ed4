#pragma once

#include "dsp/Biquad.h"

/** Meter smoothing: a low-pass followed by an envelope with separate rise and fall coefficients.
    The designs rewrite coefficients only; the filter state and the envelope carry over. */
struct MeterBallistics
{
    Biquad filter;
    double fallCoef = 0.0;
    double riseCoef = 0.0;
    double envelope = 0.0;

    /** VU-like: 2 Hz low-pass (Q 0.85), 99 % of a step in 300 ms in both directions. */
    void setupVuBallistics (double sampleRate) noexcept;

    /** Gain reduction: 5 Hz low-pass (Q 0.5), falls within 1 ms and recovers over 1.5 s. */
    void setupGainReductionBallistics (double sampleRate) noexcept;

    /** Sets the state to what a long steady input of this value leaves: a reading that stood still. */
    void settle (double value) noexcept
    {
        filter.x1 = filter.x2 = filter.y1 = filter.y2 = value;
        envelope = value;
    }

    /** Feeds one value and returns the reading (the envelope). */
    double process (double v) noexcept
    {
        const double y = filter.process (v);
        envelope = y + (envelope - y) * (y > envelope ? riseCoef : fallCoef);
        return envelope;
    }

private:
    void setup (double sampleRate, double frequencyConstant, double divisor, double fallMs, double riseMs) noexcept;
};
