/*
 * Measures the steady gain reduction for each combination of COMPRESS, timing and level in
 * parallel, then lays the numbers out as markdown. One flat array links the two halves, with the
 * level varying fastest and COMPRESS slowest.
 */
#include "tools/measure/GainReductionTable.h"

#include "processor/ParameterTable.h"

#include "tools/common/ParallelFor.h"
#include "tools/common/SineMeasurement.h"

namespace
{
const float compressValues[] = { 0.0f, 12.0f, 24.0f, 36.0f, 48.0f };
const double levels[] = { -20.0, -6.0 };
// The first and last counts must match the arrays above, as they size the grid and decode its
// indices.
constexpr int numCompress = 5, numTimings = ParameterTable::numTimingChoices, numLevels = 2;
}

juce::String GainReductionTable::measureAsMarkdown()
{
    constexpr int numCells = numCompress * numTimings * numLevels;
    double reduction[numCells] {};

    parallelFor (numCells,
                 [&] (int cell) {
                     // Cell 1 is COMPRESS 0, the first timing and -6 dBFS; cell numLevels moves on
                     // to the next timing.
                     RenderSettings settings;
                     settings.compress = compressValues[cell / (numTimings * numLevels)];
                     settings.timing = (cell / numLevels) % numTimings;
                     reduction[cell] = SineMeasurement::gainReductionDb (settings, levels[cell % numLevels]);
                 });

    juce::String header = "| COMPRESS |", rule = "|---:|";

    // Timing outside and level inside repeats the order of the cells, so headings and values line
    // up.
    for (const auto& timing : ParameterTable::timingChoices)
        for (double level : levels)
        {
            header << " " << juce::String (timing.name).toUpperCase() << ", " << juce::String (level, 0) << " dBFS |";
            rule << "---:|";
        }

    juce::String table = header + "\n" + rule + "\n";

    for (int c = 0; c < numCompress; ++c)
    {
        table << "| " << juce::String (compressValues[c], 0) << " |";
        // Timing and level run as one column index here, because they lie next to each other
        // within a row.
        for (int t = 0; t < numTimings * numLevels; ++t)
            table << " " << juce::String (reduction[c * numTimings * numLevels + t], 1) << " dB |";
        table << "\n";
    }

    return table;
}
