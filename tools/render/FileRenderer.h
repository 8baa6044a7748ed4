#pragma once

#include "tools/render/ProgressBar.h"
#include "tools/render/RenderJob.h"

#include <atomic>

// Renders an audio file through the Processor into a WAV file. The output is written to a
// temporary file beside it and renamed only when complete, so a failed or interrupted render
// leaves no partial output; the input file is never written.
class FileRenderer
{
public:
    struct Outcome
    {
        juce::String error; // empty on success
        juce::int64 clippedSamples = 0; // samples beyond full scale in a 24-bit output
    };

    // stopRequested, when set during the render, abandons it (no output is left behind).
    static Outcome render (const RenderJob& job, ProgressBar& progress,
                           const std::atomic<bool>* stopRequested = nullptr);

private:
    static juce::String checkFiles (const RenderJob& job);
};
