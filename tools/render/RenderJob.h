#pragma once

#include "tools/common/RenderSettings.h"

#include <juce_core/juce_core.h>

// Everything one run of zolqjr-render does: which file to read, where to write, how.
struct RenderJob
{
    juce::File input;
    juce::File output;
    RenderSettings settings;
    int outputBits = 24; // 24: integer PCM, 32: IEEE float
    bool force = false;
};
