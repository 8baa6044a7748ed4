#pragma once

#include "dsp/Biquad.h"

#include <cmath>
#include <complex>
#include <vector>

constexpr double twoPi = 6.283185307179586;

inline double sine (double amplitude, double frequency, double sampleRate, int index)
{
    return amplitude * std::sin (twoPi * frequency * index / sampleRate);
}

/** Amplitude of one frequency in a signal (a single DFT bin; exact for whole cycles). */
inline double amplitudeAt (const std::vector<double>& signal, double frequency, double sampleRate)
{
    std::complex<double> sum;

    for (size_t i = 0; i < signal.size(); ++i)
        sum += signal[i] * std::polar (1.0, -twoPi * frequency * static_cast<double> (i) / sampleRate);

    return std::abs (sum) * 2.0 / static_cast<double> (signal.size());
}

/** The steady-state output of a process fed one second of settling and one second of a sine. */
template <typename Process>
std::vector<double> settledSineResponse (Process&& process, double amplitude, double frequency, double sampleRate)
{
    const int length = static_cast<int> (sampleRate);
    std::vector<double> out;

    for (int i = 0; i < 2 * length; ++i)
    {
        const double y = process (sine (amplitude, frequency, sampleRate, i));

        if (i >= length)
            out.push_back (y);
    }

    return out;
}

/** Magnitude of a biquad's transfer function in decibels. */
inline double responseDb (const Biquad& f, double frequency, double sampleRate)
{
    const auto z = std::polar (1.0, -twoPi * frequency / sampleRate);
    const auto h = (f.b0 + f.b1 * z + f.b2 * z * z) / (1.0 + f.a1 * z + f.a2 * z * z);
    return 20.0 * std::log10 (std::abs (h));
}
