#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

/** Programme-like material for the benchmarks: three tones whose level jumps to a new random
    value every 100 ms and glides there, about -12 dBFS RMS overall, with independent levels per
    channel. */
struct Programme
{
    std::vector<double> left, right;

    Programme (double seconds, double sampleRate)
    {
        const int length = static_cast<int> (seconds * sampleRate);
        const int levelStep = static_cast<int> (0.1 * sampleRate);
        std::uint32_t noise = 12345u;
        double levels[2] = { 0.5, 0.5 }, targets[2] = { 0.5, 0.5 };

        for (int i = 0; i < length; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                if (i % levelStep == 0)
                {
                    noise = noise * 1664525u + 1013904223u;
                    targets[ch] = 0.1 + 0.9 * (noise >> 8) * (1.0 / 16777216.0);
                }

                levels[ch] += (targets[ch] - levels[ch]) * 0.002;
            }

            const double t = i / sampleRate;
            const double tones = 0.5 * std::sin (6.283185307179586 * 110.0 * t) + 0.3 * std::sin (6.283185307179586 * 440.0 * t)
                                 + 0.2 * std::sin (6.283185307179586 * 1760.0 * t);
            left.push_back (levels[0] * tones);
            right.push_back (levels[1] * tones);
        }
    }

    int size() const { return static_cast<int> (left.size()); }
};
