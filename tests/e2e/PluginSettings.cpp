/*
 * Hands one set of parameter values on in three forms: a live Processor's saved state, a map of
 * control ports and a command line.
 */
#include "tests/e2e/PluginSettings.h"

#include "processor/Processor.h"

juce::String PluginSettings::stateText() const
{
    Processor processor;
    *processor.compressParam = compress;
    *processor.makeupParam = makeup;
    *processor.timingParam = timing;
    *processor.vuModeParam = vuMode;
    *processor.bypassParam = bypass;

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block.toBase64Encoding();
}

std::map<std::string, float> PluginSettings::portValues() const
{
    // The port runs opposite to the flag: bypass true gives enabled 0, false gives 1.
    return { { "compress", compress },
             { "makeup", makeup },
             { "timing", (float) timing },
             { "meter", (float) vuMode },
             { "enabled", bypass ? 0.0f : 1.0f } };
}

juce::StringArray PluginSettings::renderOptions() const
{
    // timing indexes timingNames, so it must be 0 to 2; vuMode is not passed on.
    juce::StringArray options { "--compress", juce::String (compress), "--makeup", juce::String (makeup),
                                "--timing", timingNames[timing] };
    if (bypass)
        options.add ("--bypass");
    return options;
}
