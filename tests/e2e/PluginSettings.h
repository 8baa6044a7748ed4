#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

// The plug-in's five parameters as a user sets them.
struct PluginSettings
{
    float compress = 0.0f;
    float makeup = 0.0f;
    int timing = 1; // fast, slow, auto
    int vuMode = 0; // GR, VU
    bool bypass = false;

    // The plug-in's state block with these values, in the base64 text that JUCE's LV2 wrapper
    // and its Standalone app store.
    juce::String stateText() const;

    // The LV2 plug-in's input control ports with these values, by symbol.
    std::map<std::string, float> portValues() const;

    // The same settings as zolqjr-render's options.
    juce::StringArray renderOptions() const;

    static constexpr const char* timingNames[] = { "fast", "slow", "auto" };
};
