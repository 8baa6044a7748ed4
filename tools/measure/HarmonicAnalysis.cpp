/*
 * Plays a sine through the compressor at several levels and measures the harmonics it adds,
 * relative to the fundamental. Each level is measured independently into its own spectrum, and the
 * spectra are then drawn side by side as stems, with the total distortion given in the legend.
 */
#include "tools/measure/HarmonicAnalysis.h"

#include "tools/common/Chart.h"
#include "tools/common/ParallelFor.h"
#include "tools/common/SignalLevels.h"
#include "tools/common/SineMeasurement.h"

namespace
{
constexpr double frequency = 1000.0;
constexpr float compress = 24.0f;
constexpr int highestHarmonic = 10;
const double levels[] = { -20.0, -6.0, 0.0 };
// Must match the number of levels above; the stem offsets in the plot also assume three.
constexpr int numLevels = 3;

struct Spectrum
{
    // Indexed by harmonic number to keep the loops simple, so entries 0 and 1 stay at zero and are
    // not plotted.
    double relativeDb[highestHarmonic + 1] {}; // index n: harmonic n against the fundamental
    double thdPercent = 0.0;
};

Spectrum measure (double levelDb)
{
    RenderSettings settings;
    settings.compress = compress;
    // The extra second after settling is the part that gets analysed. It holds whole cycles of 1
    // kHz and of its multiples, so the harmonics do not leak into each other.
    const auto out = SineMeasurement::render (settings, levelDb, frequency, SineMeasurement::settleSeconds + 1.0);
    const int start = static_cast<int> (SineMeasurement::settleSeconds * SineMeasurement::sampleRate);
    const int length = static_cast<int> (out.size()) - start;

    auto amplitude = [&] (int n) { return SignalLevels::amplitudeAt (out.data(), start, length, n * frequency, SineMeasurement::sampleRate); };

    Spectrum spectrum;
    // Taken from the output rather than the input, so gain reduction does not distort the ratios.
    const double fundamental = amplitude (1);
    double sumOfSquares = 0.0;

    for (int n = 2; n <= highestHarmonic; ++n)
    {
        const double a = amplitude (n);
        sumOfSquares += a * a;
        spectrum.relativeDb[n] = SignalLevels::toDb (a / fundamental);
    }
    // The harmonics add as powers: amplitudes of 0.003 and 0.004 over a fundamental of 0.5 give
    // 0.005 / 0.5, or 1 %.
    spectrum.thdPercent = 100.0 * std::sqrt (sumOfSquares) / fundamental;
    return spectrum;
}
}

juce::Image HarmonicAnalysis::measureAndPlot()
{
    Spectrum spectra[numLevels];
    // The jobs share nothing but the constant levels, and each fills its own spectrum.
    parallelFor (numLevels, [&] (int l) { spectra[l] = measure (levels[l]); });

    std::vector<double> ticks;
    for (int n = 2; n <= highestHarmonic; ++n)
        ticks.push_back (n);

    Chart chart (
        "Harmonics of a 1 kHz sine, COMPRESS 24, SLOW (THD: harmonics 2 to 10)",
        { "harmonic number", 1.5, highestHarmonic + 0.5, ticks },
        { "level relative to the fundamental (dB)", -140.0, 0.0, { -140, -120, -100, -80, -60, -40, -20, 0 } });

    for (int l = 0; l < numLevels; ++l)
    {
        Chart::Series series { "input " + juce::String (levels[l], 0) + " dBFS: THD "
                                   + juce::String (spectra[l].thdPercent, 3) + " %",
                               Chart::colour (l),
                               {},
                               Chart::Style::stems };
        // Shifts the levels by -0.22, 0 and +0.22 around the harmonic's number, so that their
        // stems do not cover each other. The axis runs half a unit past both ends, which leaves
        // room for them.
        const double offset = (l - 1) * 0.22;

        for (int n = 2; n <= highestHarmonic; ++n)
            series.points.push_back ({ n + offset, spectra[l].relativeDb[n] });

        chart.add (series);
    }

    chart.setLegendPosition (juce::Justification::topRight);
    return Chart::renderStacked ({ &chart }, 800, 520);
}
