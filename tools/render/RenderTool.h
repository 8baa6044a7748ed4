#pragma once

#include "tools/render/ProgressBar.h"

#include <juce_core/juce_core.h>

#include <atomic>

// The whole zolqjr-render command: arguments in, texts for stdout and stderr and an exit code out
// (0 success or help, 1 a file could not be rendered, 2 unusable arguments).
class RenderTool
{
public:
    struct Result
    {
        int exitCode = 0;
        juce::String standardOutput;
        juce::String standardError; // one line per problem
    };

    static Result run (const juce::StringArray& arguments, ProgressBar& progress,
                       const std::atomic<bool>* stopRequested = nullptr);
};
