#pragma once

#include <cmath>

/** The rate used for filter designs: a host that processes before preparing reports 0, which
    would give non-finite coefficients, so anything not positive and finite becomes 44.1 kHz. */
inline double usableSampleRate (double sampleRate) noexcept
{
    return (sampleRate > 0.0 && std::isfinite (sampleRate)) ? sampleRate : 44100.0;
}
