/*
 * Turns an argument list into a render job in one pass from left to right, and builds the help
 * text. parse splits each option from its value, then hands the value to readNumber or readChoice,
 * which return an error text or an empty string. The first error ends the pass, and the job is
 * usable only when the error is empty. File names are collected on the way and checked at the end,
 * so they may stand before, between or after the options.
 */
#include "tools/render/CommandLineOptions.h"

#include "processor/ParameterTable.h"
#include "processor/TimingChoiceNames.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Accepts text only if the whole of it is one finite number. value is written even when the result
// is false.
bool parseNumber (const juce::String& text, double& value)
{
    // The trimmed string needs a variable of its own because end points into its characters after
    // strtod returns.
    const auto utf8 = text.trim();
    if (utf8.isEmpty())
        return false;

    char* end = nullptr;
    value = std::strtod (utf8.toRawUTF8(), &end);
    // strtod stops at the first character it cannot use, so "12x" leaves end at the x and fails.
    // It also reads "inf" and "nan", which isfinite rejects.
    return end != nullptr && *end == '\0' && std::isfinite (value);
}

// Parses a number option; returns an error text or an empty string.
juce::String readNumber (const juce::String& name, const juce::String& text, double minimum, double maximum,
                         bool wholeNumber, double& value)
{
    // The whole number test looks at the value and not the spelling, so "512.0" and "1e3" pass
    // while "0.5" fails.
    if (! parseNumber (text, value) || (wholeNumber && value != std::floor (value)))
        return name + " needs " + (wholeNumber ? "a whole number" : "a number") + ", got \"" + text + "\"";

    // Both limits are themselves allowed. NaN, which would slip through these comparisons, was
    // already rejected by parseNumber.
    if (value < minimum || value > maximum)
        return name + " must be between " + juce::String (minimum) + " and " + juce::String (maximum) + ", got "
               + text;

    return {};
}

juce::String readChoice (const juce::String& name, const juce::String& text, const juce::StringArray& choices,
                         int& index)
{
    // The match is case-sensitive, so "Float" is not "float". On failure index is left at -1, and
    // the caller must rely on the error text.
    index = choices.indexOf (text);
    // The third argument is a number of elements, so the last choice is left out of the joined
    // list and added after "or".
    if (index < 0)
        return name + " must be " + choices.joinIntoString (", ", 0, choices.size() - 1) + " or "
               + choices[choices.size() - 1] + ", got \"" + text + "\"";
    return {};
}
}

juce::String CommandLineOptions::usage()
{
    using namespace ParameterTable;
    // The COMPRESS and MAKE-UP limits come from the table that parse checks against, so these stay
    // in step. The block size limits are written out both here and in parse and must be changed
    // together.
    const auto rangeText = [] (const Range& r) { return juce::String (r.minimum) + " to " + juce::String (r.maximum) + " (default " + juce::String (r.defaultValue) + ")"; };
    const auto timings = timingChoiceNames();

    return "Usage: zolqjr-render [options] IN OUT\n"
           "Renders a WAV or AIFF file (mono or stereo) through the ZOLQ jr. compressor into a WAV file.\n"
           "  --compress N         COMPRESS, "
           + rangeText (compress) + "\n"
                                    "  --makeup DB          MAKE-UP gain in dB, "
           + rangeText (makeup) + "\n"
                                  "  --timing MODE        TIME CONSTANTS: "
           + timings.joinIntoString (", ", 0, timings.size() - 1) + " or "
           + timings[timings.size() - 1] + " (default " + timings[defaultTimingChoice] + ")\n"
                                                                                         "  --bypass             render with POWER off (bypassed)\n"
                                                                                         "  --block N            block size in samples, 1 to 65536 (default 512)\n"
                                                                                         "  --precision P        float or double processing (default float)\n"
                                                                                         "  --format F           24 (24-bit PCM) or float (32-bit float) WAV (default 24)\n"
                                                                                         "  --force              replace OUT if it exists\n"
                                                                                         "  --help               show this text\n";
}

CommandLineOptions::Result CommandLineOptions::parse (const juce::StringArray& arguments)
{
    Result result;
    auto& job = result.job;
    juce::StringArray files;

    for (int i = 0; i < arguments.size() && result.error.isEmpty(); ++i)
    {
        auto name = arguments[i];
        juce::String value;
        // Only names with two dashes are split, so a file called a=b.wav stays whole.
        const bool hasInlineValue = name.startsWith ("--") && name.contains ("=");

        if (hasInlineValue)
        {
            // The value has to be taken before name is cut, since both come from the same string.
            // "--makeup=-3" gives the value "-3" and the name "--makeup".
            value = name.fromFirstOccurrenceOf ("=", false, false);
            name = name.upToFirstOccurrenceOf ("=", false, false);
        }

        const bool isFlag = name == "--help" || name == "-h" || name == "--bypass" || name == "--force";

        // A lone dash counts as a file name. A file whose name starts with a dash needs a path in
        // front, such as ./-a.wav.
        if (! name.startsWith ("-") || name == "-")
        {
            files.add (name);
            continue;
        }

        if (isFlag && hasInlineValue)
        {
            result.error = name + " takes no value";
            break;
        }

        if (! isFlag && ! hasInlineValue)
        {
            if (i + 1 >= arguments.size())
            {
                result.error = name + " needs a value";
                break;
            }
            // Takes the next argument whatever it looks like, so "--makeup -3" reads -3 as the
            // value and not as an option. Advancing i keeps the loop from visiting it again.
            value = arguments[++i];
        }

        double number = 0.0;
        int choice = 0;

        if (name == "--help" || name == "-h")
            result.helpRequested = true;
        else if (name == "--bypass")
            job.settings.bypass = true;
        else if (name == "--force")
            job.force = true;
        else if (name == "--compress")
        {
            result.error = readNumber (name, value, ParameterTable::compress.minimum, ParameterTable::compress.maximum, false, number);
            job.settings.compress = static_cast<float> (number);
        }
        else if (name == "--makeup")
        {
            result.error = readNumber (name, value, ParameterTable::makeup.minimum, ParameterTable::makeup.maximum, false, number);
            job.settings.makeup = static_cast<float> (number);
        }
        else if (name == "--block")
        {
            result.error = readNumber (name, value, 1.0, 65536.0, true, number);
            job.settings.blockSize = static_cast<int> (number);
        }
        else if (name == "--timing")
        {
            result.error = readChoice (name, value, timingChoiceNames(), choice);
            job.settings.timing = choice;
        }
        else if (name == "--precision")
        {
            result.error = readChoice (name, value, { "float", "double" }, choice);
            // choice is the position in the list just passed, so the order of the names there
            // matters here and for the format below.
            job.settings.doublePrecision = choice == 1;
        }
        else if (name == "--format")
        {
            result.error = readChoice (name, value, { "24", "float" }, choice);
            job.outputBits = choice == 0 ? 24 : 32;
        }
        else
            result.error = "unknown option " + name;
    }

    // A request for help needs no files, but an error in another option is still reported beside
    // it.
    if (result.error.isEmpty() && ! result.helpRequested)
    {
        if (files.size() != 2)
            result.error
                = "expected an input file and an output file, got " + juce::String (files.size()) + " file name(s)";
        else
        {
            // getChildFile leaves an absolute path as it is and resolves a relative one against
            // the working directory.
            job.input = juce::File::getCurrentWorkingDirectory().getChildFile (files[0]);
            job.output = juce::File::getCurrentWorkingDirectory().getChildFile (files[1]);
        }
    }

    return result;
}
