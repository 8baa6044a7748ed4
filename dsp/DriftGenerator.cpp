#include "dsp/DriftGenerator.h"

#include "dsp/FiniteCheck.h"

#include <cmath>

void DriftGenerator::setup (double sampleRate) noexcept
{
    modulus = 40000;
    // Draws of 1 to 40000 times this step give targets from 0.000025 to 1.
    step = 2.5e-5;
    // 18 ms; the constant is 18 * 0.001 as computed in double
    keep = std::exp (-1.0 / (0.018000000000000002 * sampleRate));
    take = 1.0 - keep;
}

bool DriftGenerator::isFinite() const noexcept
{
    return allFinite ({ keep, take, current, target });
}
