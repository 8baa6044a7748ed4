#pragma once

#include "tools/render/RenderJob.h"

// Turns zolqjr-render's arguments (without the program name) into a RenderJob, checking every
// value against the range the plug-in accepts.
class CommandLineOptions
{
public:
    struct Result
    {
        RenderJob job;
        bool helpRequested = false;
        juce::String error; // empty when the arguments are usable
    };

    static Result parse (const juce::StringArray& arguments);
    static juce::String usage();
};
