/*
 * Measures how a very quiet sine passes through the compressor at a series of frequencies and
 * draws one gain curve for each COMPRESS value. Curves and frequencies are flattened into a single
 * list of independent points, so that they can be measured in parallel. The plotting loop then
 * reads the list back with the same index formula.
 */
#include "tools/measure/FrequencyResponse.h"

#include "tools/common/Chart.h"
#include "tools/common/ParallelFor.h"
#include "tools/common/SignalLevels.h"
#include "tools/common/SineMeasurement.h"

namespace
{
constexpr double levelDb = -100.0; // far below the point where any setting starts to reduce
// The start of each render is discarded, so that the onset of the sine does not enter the
// measurement.
constexpr double settleSeconds = 0.5;
// Sets the frequency grid: 1 / 0.2 s gives bins 5 Hz apart. A change here needs the rounding in
// frequencies() changed to match.
constexpr double windowSeconds = 0.2;
const float compressValues[] = { 0.0f, 24.0f, 48.0f };
// Must equal the number of values above.
constexpr int numCurves = 3;

// Log-spaced frequencies from 20 Hz to 20 kHz, rounded to whole cycles of the window
// (multiples of 5 Hz), so that one DFT bin measures each exactly.
std::vector<double> frequencies()
{
    std::vector<double> result;
    for (int i = 0; i <= 60; ++i)
    {
        const double f = std::round (20.0 * std::pow (1000.0, i / 60.0) / 5.0) * 5.0;
        // At the low end neighbouring steps can round to the same multiple: 22.4 Hz becomes 20
        // again and is dropped. The list therefore rises strictly and may hold fewer than 61
        // entries.
        if (result.empty() || f > result.back())
            result.push_back (f);
    }
    return result;
}
}

juce::Image FrequencyResponse::measureAndPlot()
{
    const auto frequency = frequencies();
    const int numFrequencies = static_cast<int> (frequency.size());
    // Point c * numFrequencies + i holds curve c at frequency i. With each job writing its own
    // element, no lock is needed.
    std::vector<double> gainDb (static_cast<size_t> (numCurves * numFrequencies));

    parallelFor (numCurves * numFrequencies,
                 [&] (int point) {
                     // Only COMPRESS is set; timing and make-up keep the defaults of
                     // RenderSettings.
                     RenderSettings settings;
                     settings.compress = compressValues[point / numFrequencies];
                     const double f = frequency[static_cast<size_t> (point % numFrequencies)];
                     const auto out = SineMeasurement::render (settings, levelDb, f, settleSeconds + windowSeconds);
                     const int start = static_cast<int> (settleSeconds * SineMeasurement::sampleRate);
                     const double amplitude = SignalLevels::amplitudeAt (
                         out.data(), start, static_cast<int> (out.size()) - start, f, SineMeasurement::sampleRate);
                     // Subtracting the input level leaves the gain: an output at -97 dB for an
                     // input at -100 dB is plotted as +3 dB.
                     gainDb[static_cast<size_t> (point)] = SignalLevels::toDb (amplitude) - levelDb;
                 });

    Chart chart ("Small-signal frequency response (sine at " + juce::String (levelDb, 0) + " dBFS, SLOW, MAKE-UP 0 dB)",
                 { "frequency (Hz)", 20.0, 20000.0, { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 }, true },
                 { "gain (dB)", -6.0, 6.0, { -6, -4, -2, 0, 2, 4, 6 } });

    for (int c = 0; c < numCurves; ++c)
    {
        Chart::Series series { "COMPRESS " + juce::String (compressValues[c], 0), Chart::colour (c), {} };
        // Uses the index layout of the measurement, so the two must be changed together.
        for (int i = 0; i < numFrequencies; ++i)
            series.points.push_back (
                { frequency[static_cast<size_t> (i)], gainDb[static_cast<size_t> (c * numFrequencies + i)] });
        chart.add (series);
    }

    chart.setLegendPosition (juce::Justification::bottomRight);
    return Chart::renderStacked ({ &chart }, 800, 520);
}
