#pragma once

#include <cmath>
#include <cstdint>

/** Slow random drift around 0.5: every time the value has come within 0.1 of its target it
    draws a new target in (0, 1], and it glides there with an 18 ms time constant. */
struct DriftGenerator
{
    int modulus = 4;
    double step = 0.0;
    double keep = 0.0;
    double take = 0.0;
    double current = 1.0;
    double target = 1.0;
    /** A private xorshift generator: lock-free and seeded the same in every engine, so a given
        input always renders the same output. */
    std::uint32_t randomState = 2463534242u;

    void setup (double sampleRate) noexcept;

    // The step is inline: the fast engine's block loop takes one every frame, and a call there
    // would make it save and restore its vector registers around it.

    /** One drift step; returns the drift value. */
    double advance() noexcept
    {
        if (std::abs (current - target) <= 0.1)
            target = ((nextRandom() % static_cast<std::uint32_t> (modulus)) + 1) * step;

        current = current * keep + target * take;
        return current;
    }

    bool isFinite() const noexcept;

private:
    std::uint32_t nextRandom() noexcept
    {
        randomState ^= randomState << 13;
        randomState ^= randomState >> 17;
        randomState ^= randomState << 5;
        return randomState;
    }
};
