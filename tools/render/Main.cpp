/*
 * Connects the render command to the process: arguments go in as UTF-8, the returned texts go to
 * stdout and stderr, and SIGINT or SIGTERM sets a flag that is handed to the render.
 */
#include "tools/render/RenderTool.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <cstdio>

namespace
{
std::atomic<bool> stopRequested { false };

extern "C" void requestStop (int)
{
    // Only sets the flag; the cleanup happens in normal code.
    stopRequested.store (true);
}
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::signal (SIGINT, requestStop);
    std::signal (SIGTERM, requestStop);

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    auto progress = ProgressBar::forTerminal (stderr);
    const auto result = RenderTool::run (arguments, progress, &stopRequested);
    std::fputs (result.standardOutput.toRawUTF8(), stdout);
    std::fputs (result.standardError.toRawUTF8(), stderr);
    return result.exitCode;
}
