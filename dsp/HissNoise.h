#pragma once

#include "dsp/OnePoleFilter.h"

/** Low-passed pseudo-random noise in (-1, 1] from a fixed integer sequence: two objects built
    together produce the same noise. */
struct HissNoise
{
    int seed = 0;
    OnePoleFilter filter;

    /** 10 kHz low-pass; the seed and the filter state are kept. */
    void setup (double sampleRate) noexcept;

    double step() noexcept
    {
        // never exceeds 2^31: 139967 * 3877 + 29573 < 2^30
        seed = (seed * 3877 + 29573) % 139968;
        const double n = 1.0 - seed * 1.4289e-5;
        return filter.lowPass (n);
    }
};
