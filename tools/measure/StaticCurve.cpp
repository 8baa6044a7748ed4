/*
 * Measures the steady gain of the compressor for each pair of COMPRESS setting and input level,
 * then plots input level plus gain as one curve per setting. The measurements run in parallel into
 * one flat array, which the plotting loop reads back in the same curve-by-level layout.
 */
#include "tools/measure/StaticCurve.h"

#include "tools/common/Chart.h"
#include "tools/common/ParallelFor.h"
#include "tools/common/SineMeasurement.h"

namespace
{
const float compressValues[] = { 0.0f, 12.0f, 24.0f, 36.0f, 48.0f };
constexpr int numCurves = 5;
constexpr int lowestDb = -60, highestDb = 6;
constexpr int numLevels = highestDb - lowestDb + 1;
}

juce::Image StaticCurve::measureAndPlot()
{
    std::vector<double> outputDb (numCurves * numLevels);

    parallelFor (numCurves * numLevels,
                 [&] (int point) {
                     RenderSettings settings;
                     // A point number packs curve and level, 67 levels to a curve: point 100 is
                     // curve 1 (COMPRESS 12) at -60 + 33 = -27 dB.
                     settings.compress = compressValues[point / numLevels];
                     const double level = lowestDb + point % numLevels;
                     // Each point writes only its own element, so the parallel calls need no lock
                     // here.
                     outputDb[static_cast<size_t> (point)] = level + SineMeasurement::steadyGainDb (settings, level);
                 });

    Chart chart ("Static curve: 1 kHz sine, steady state (SLOW, MAKE-UP 0 dB)",
                 { "input level (dBFS, sine peak)", -60.0, 6.0, { -60, -48, -36, -24, -12, 0, 6 } },
                 { "output level (dBFS, sine peak)", -60.0, 6.0, { -60, -48, -36, -24, -12, 0, 6 } });

    chart.add ({ "1:1", juce::Colour (0xffa0a0a0), { { -60.0, -60.0 }, { 6.0, 6.0 } } });

    for (int c = 0; c < numCurves; ++c)
    {
        Chart::Series series { "COMPRESS " + juce::String (compressValues[c], 0), Chart::colour (c), {} };
        for (int l = 0; l < numLevels; ++l)
            series.points.push_back (
                { static_cast<double> (lowestDb + l), outputDb[static_cast<size_t> (c * numLevels + l)] });
        chart.add (series);
    }

    chart.setLegendPosition (juce::Justification::bottomRight);
    return Chart::renderStacked ({ &chart }, 800, 560);
}
