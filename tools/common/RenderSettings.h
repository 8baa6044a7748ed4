#pragma once

// The settings a tool renders with: the plug-in's parameters as a user sets them, plus the
// block size and sample precision that the offline host runs the processor with.
struct RenderSettings
{
    float compress = 0.0f;
    float makeup = 0.0f;
    int timing = 1; // "Timing" choice index: 0 fast, 1 slow, 2 auto
    bool bypass = false;
    int blockSize = 512;
    bool doublePrecision = false;
};
