#pragma once

#include "processor/ParameterTable.h"

// The settings a tool renders with: the plug-in's parameters as a user sets them, plus the
// block size and sample precision that the offline host runs the processor with.
struct RenderSettings
{
    float compress = ParameterTable::compress.defaultValue;
    float makeup = ParameterTable::makeup.defaultValue;
    int timing = ParameterTable::defaultTimingChoice; // "Timing" choice index
    bool bypass = false;
    int blockSize = 512;
    bool doublePrecision = false;
};
