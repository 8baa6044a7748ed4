/*
 * Measures gain by sending a generated sine through a new OfflineHost for each render.
 * steadyGainDb skips the settling time and measures the rest, and gainReductionDb compares two
 * such measurements.
 */
#include "tools/common/SineMeasurement.h"

#include "tools/common/OfflineHost.h"
#include "tools/common/SignalLevels.h"

std::vector<float> SineMeasurement::render (const RenderSettings& settings, double levelDb, double frequency,
                                            double seconds)
{
    const int length = static_cast<int> (seconds * sampleRate);
    const double amplitude = SignalLevels::fromDb (levelDb);
    juce::AudioBuffer<float> buffer (2, length);

    for (int i = 0; i < length; ++i)
    {
        const auto x = static_cast<float> (amplitude * std::sin (SignalLevels::twoPi * frequency * i / sampleRate));
        buffer.setSample (0, i, x);
        buffer.setSample (1, i, x);
    }

    OfflineHost host (settings, sampleRate, 2);
    host.process (buffer);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + length };
}

double SineMeasurement::steadyGainDb (const RenderSettings& settings, double levelDb, double frequency)
{
    // Half a second of whole cycles after the settling time.
    const double measureSeconds = std::round (0.5 * frequency) / frequency;
    // At 1000 Hz this renders 2.5 seconds, 120000 samples, of which the last 24000 are measured.
    // Below 1 Hz the rounding gives zero cycles and nothing to measure, so the frequency should be
    // at least 1 Hz.
    const auto out = render (settings, levelDb, frequency, settleSeconds + measureSeconds);
    const int start = static_cast<int> (settleSeconds * sampleRate);
    const int length = static_cast<int> (out.size()) - start;
    return SignalLevels::toDb (SignalLevels::amplitudeAt (out.data(), start, length, frequency, sampleRate)) - levelDb;
}

double SineMeasurement::gainReductionDb (const RenderSettings& settings, double levelDb, double frequency)
{
    // If the quiet tone gains 6 dB and the tone at levelDb gains 2 dB, the reduction is 4 dB.
    return steadyGainDb (settings, smallSignalDb, frequency) - steadyGainDb (settings, levelDb, frequency);
}
