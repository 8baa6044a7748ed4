/*
 * Renders one synthesised groove through a fixed list of compressor settings and writes the input,
 * each result and a chart into a folder. The renders run in parallel into preallocated slots;
 * writing and printing follow on the main thread, in list order. A failed write is remembered
 * while the remaining files are still attempted, and decides the exit code at the end.
 */
#include "processor/ParameterTable.h"
#include "tools/common/Chart.h"
#include "tools/common/ParallelFor.h"
#include "tools/common/SignalLevels.h"
#include "tools/common/WavFile.h"
#include "tools/demo/DemoPlot.h"
#include "tools/common/DemoSignal.h"
#include "tools/common/GainReductionTrace.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;

struct DemoSetting
{
    float compress;
    // Index into ParameterTable::timingChoices, also used for the label and the file name.
    int timing;
    float makeup;
    bool plotted; // shown in the gain-reduction chart
};

const DemoSetting demoSettings[] = {
    { 0.0f, 1, 0.0f, false },
    { 24.0f, 0, 5.0f, false },
    { 24.0f, 1, 5.0f, true },
    { 24.0f, 2, 5.0f, false },
    { 40.0f, 0, 12.0f, true },
    { 40.0f, 1, 12.0f, true },
    { 40.0f, 2, 12.0f, true },
};
// Must equal the number of rows above, as it sizes the results and bounds the loops. A row
// inserted before index 5 also moves the setting that waveformSetting picks.
constexpr int numSettings = 7;
constexpr int waveformSetting = 5; // COMPRESS 40, SLOW

juce::String describe (const DemoSetting& s)
{
    return "COMPRESS " + juce::String (s.compress, 0) + ", " + juce::String (ParameterTable::timingChoices[s.timing].name).toUpperCase();
}

// Make-up is not part of the name, so two rows that differ only in make-up would write to the same
// file.
juce::String fileName (const DemoSetting& s)
{
    return "compress" + juce::String (s.compress, 0) + "-" + ParameterTable::timingChoices[s.timing].name + ".wav";
}
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // A leading dash is taken for an option, so "--help" prints the usage instead of creating a
    // folder of that name.
    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cerr << "usage: zolqjr-demo OUTDIR   render a synthesised groove through the compressor into OUTDIR\n";
        return 2;
    }

    // getChildFile returns an absolute path unchanged, so OUTDIR may be relative or absolute.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "zolqjr-demo: cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    const auto input = DemoSignal::create (sampleRate);
    // Sized before the threads start: each one assigns only its own element, so no lock is needed
    // and nothing reallocates.
    std::vector<GainReductionTrace::Result> results (numSettings);

    parallelFor (numSettings,
                 [&] (int i) {
                     RenderSettings settings;
                     settings.compress = demoSettings[i].compress;
                     settings.timing = demoSettings[i].timing;
                     settings.makeup = demoSettings[i].makeup;
                     results[static_cast<size_t> (i)] = GainReductionTrace::render (input, sampleRate, settings);
                 });

    bool written = WavFile::write (input, sampleRate, 24, folder.getChildFile ("input.wav"));
    std::cout << "Demo groove (8 s, stereo, 48 kHz): " << folder.getChildFile ("input.wav").getFullPathName() << "\n";
    std::vector<DemoPlot::Trace> traces;

    for (int i = 0; i < numSettings; ++i)
    {
        const auto& s = demoSettings[i];
        const auto& r = results[static_cast<size_t> (i)];
        const auto file = folder.getChildFile (fileName (s));
        // The write stands left of && so that it runs even after an earlier failure; the chart
        // below is ordered the same way.
        written = WavFile::write (r.output, sampleRate, 24, file) && written;

        std::cout << "  " << file.getFullPathName() << "  " << describe (s) << ", MAKE-UP "
                  << juce::String (s.makeup, 1) << " dB: gain reduction average " << juce::String (r.averageDb, 1)
                  << " dB, peak " << juce::String (r.peakDb, 1) << " dB; output peak "
                  << juce::String (SignalLevels::toDb (r.output.getMagnitude (0, r.output.getNumSamples())), 1)
                  << " dBFS\n";

        if (s.plotted)
            traces.push_back ({ describe (s), r.reductionDb });
    }

    const auto png = folder.getChildFile ("demo.png");
    const auto& shown = demoSettings[waveformSetting];
    written
        = Chart::writePng (DemoPlot::draw (input, results[waveformSetting].output,
                                           describe (shown) + ", MAKE-UP +" + juce::String (shown.makeup, 0) + " dB",
                                           traces, sampleRate),
                           png)
          && written;
    std::cout << "Plot: " << png.getFullPathName() << "\n";

    if (! written)
    {
        std::cerr << "zolqjr-demo: could not write every file into " << folder.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
