#pragma once

#include <algorithm>
#include <cmath>
#include <complex>

// Level arithmetic shared by the measuring tools.
namespace SignalLevels
{
constexpr double twoPi = 6.283185307179586;

inline double toDb (double gain)
{
    return 20.0 * std::log10 (std::max (gain, 1e-12));
}
inline double fromDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

// Root mean square of samples [start, start + length).
inline double rms (const float* samples, int start, int length)
{
    double sum = 0.0;
    for (int i = start; i < start + length; ++i)
        sum += static_cast<double> (samples[i]) * samples[i];
    return length > 0 ? std::sqrt (sum / length) : 0.0;
}

// Amplitude of one frequency in [start, start + length): a single DFT bin, exact when the
// window holds whole cycles of it.
inline double amplitudeAt (const float* samples, int start, int length, double frequency, double sampleRate)
{
    std::complex<double> sum;
    const double w = twoPi * frequency / sampleRate;
    for (int i = 0; i < length; ++i)
        sum += static_cast<double> (samples[start + i]) * std::polar (1.0, -w * i);
    return std::abs (sum) * 2.0 / length;
}
}
