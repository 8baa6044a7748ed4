/*
 * Runs compressor measurements from the command line. With no argument or with --out it renders
 * the plots in a table of file names and measuring functions, one after another, into a folder;
 * with --table it prints gain-reduction figures to stdout instead. The exit code is 0 on success,
 * 1 when the folder or a plot cannot be written and 2 for unusable arguments.
 */
#include "tools/common/Chart.h"
#include "tools/measure/FrequencyResponse.h"
#include "tools/measure/GainReductionTable.h"
#include "tools/measure/HarmonicAnalysis.h"
#include "tools/measure/StaticCurve.h"
#include "tools/measure/TimingResponse.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
const char* const usage
    = "usage: zolqjr-measure [--out DIR]   measure the compressor and write its plots into DIR (default docs)\n"
      "       zolqjr-measure --table       print the steady-state gain-reduction table as markdown\n";

struct Plot
{
    const char* fileName;
    juce::Image (*measureAndPlot)();
};

const Plot plots[] = {
    { "static-curve.png", StaticCurve::measureAndPlot },
    { "timing.png", TimingResponse::measureAndPlot },
    { "harmonics.png", HarmonicAnalysis::measureAndPlot },
    { "frequency-response.png", FrequencyResponse::measureAndPlot },
};

int writePlots (const juce::File& folder)
{
    if (! folder.createDirectory())
    {
        std::cerr << "zolqjr-measure: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& plot : plots)
    {
        const auto file = folder.getChildFile (plot.fileName);
        // The first failure ends the run, but plots already written stay in the folder.
        if (! Chart::writePng (plot.measureAndPlot(), file))
        {
            std::cerr << "zolqjr-measure: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << "wrote " << file.getFullPathName() << "\n";
    }
    return 0;
}
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::StringArray arguments (argv + 1, argc - 1);

    // Compares the whole list, so --table counts only as the sole argument; together with anything
    // else it leads to the usage text.
    if (arguments == juce::StringArray ("--table"))
    {
        std::cout << GainReductionTable::measureAsMarkdown();
        return 0;
    }

    if (arguments.isEmpty())
        return writePlots (juce::File::getCurrentWorkingDirectory().getChildFile ("docs"));

    if (arguments.size() == 2 && arguments[0] == "--out")
        return writePlots (juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]));

    // Usage that was asked for goes to stdout with exit code 0, otherwise to stderr with 2.
    const bool help = arguments.contains ("--help") || arguments.contains ("-h");
    (help ? std::cout : std::cerr) << usage;
    return help ? 0 : 2;
}
