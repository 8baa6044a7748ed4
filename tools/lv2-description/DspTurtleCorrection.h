#pragma once

#include <string>
#include <vector>

// Corrects the dsp.ttl that JUCE's LV2 helper writes: numbers of a parameter's range become
// floats, each scale point's value is given in the parameter's own units (JUCE writes it
// normalised), and the plug-in's class, licence and parameter units are added.
struct DspTurtleCorrection
{
    struct Unit
    {
        std::string parameterIri; // as written in the file, "plug:Compress"
        std::string unit; // "units:db"
    };

    std::string pluginClass; // "lv2:CompressorPlugin"
    std::string licence; // "<https://spdx.org/licenses/GPL-3.0-or-later>"
    std::vector<Unit> units;

    // Throws std::runtime_error when the text is not the helper's unchanged output, so that a
    // second run or a changed JUCE fails the build instead of writing wrong values.
    std::string apply (const std::string& text) const;
};
