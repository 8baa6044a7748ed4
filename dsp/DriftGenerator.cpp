#include "dsp/DriftGenerator.h"

#include "dsp/FiniteCheck.h"

#include <cmath>

void DriftGenerator::setup (double sampleRate) noexcept
{
    modulus = 40000;
    step = 2.5e-5;
    keep = std::exp (-1.0 / (0.018000000000000002 * sampleRate));
    take = 1.0 - keep;
}

double DriftGenerator::advance() noexcept
{
    if (std::abs (current - target) <= 0.1)
        target = ((nextRandom() % static_cast<std::uint32_t> (modulus)) + 1) * step;

    current = current * keep + target * take;
    return current;
}

std::uint32_t DriftGenerator::nextRandom() noexcept
{
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return randomState;
}

bool DriftGenerator::isFinite() const noexcept
{
    return allFinite ({ keep, take, current, target });
}
