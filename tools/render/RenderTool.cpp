/*
 * Runs the render command from arguments to exit code without touching stdout or stderr, apart
 * from the progress bar it is given. Parsing comes first, then the render, and each outcome
 * becomes texts and a code.
 */
#include "tools/render/RenderTool.h"

#include "tools/render/CommandLineOptions.h"
#include "tools/render/FileRenderer.h"

RenderTool::Result RenderTool::run (const juce::StringArray& arguments, ProgressBar& progress,
                                    const std::atomic<bool>* stopRequested)
{
    Result result;
    const auto options = CommandLineOptions::parse (arguments);

    // Checked before help, so a bad argument beside --help still gives exit code 2.
    if (options.error.isNotEmpty())
    {
        result.exitCode = 2;
        result.standardError = "zolqjr-render: " + options.error + " (see --help)\n";
        return result;
    }

    if (options.helpRequested)
    {
        result.standardOutput = CommandLineOptions::usage();
        return result;
    }

    const auto outcome = FileRenderer::render (options.job, progress, stopRequested);
    // Ends the bar's line before the caller prints a message.
    progress.finish();

    if (outcome.error.isNotEmpty())
    {
        result.exitCode = 1;
        result.standardError = "zolqjr-render: " + outcome.error + "\n";
        return result;
    }

    if (outcome.clippedSamples > 0)
        result.standardError = "zolqjr-render: warning: " + juce::String (outcome.clippedSamples)
                               + " samples clipped at full scale in the 24-bit output (--format float keeps them)\n";
    return result;
}
