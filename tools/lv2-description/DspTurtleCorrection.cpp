/*
 * Rewrites a Turtle description in one pass, line by line, without a real parser: it relies on the
 * exact layout the helper writes. The current parameter is remembered from its subject line to the
 * next blank line, and numbers are rewritten only inside such a block. Additions are put out right
 * after the line they belong to. What was added is counted, and a text that lacks an expected line
 * is rejected at the end instead of being returned half corrected.
 */
#include "DspTurtleCorrection.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace
{
bool startsWith (const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix compares as unequal, so no length check is needed.
    return text.compare (0, prefix.size(), prefix) == 0;
}

double parseNumber (const std::string& text)
{
    double value = 0.0;
    // from_chars ignores the locale, so the decimal point is read the same on any build machine.
    // Leftover characters count as an error: "0.5x" is rejected, not read as 0.5.
    const auto [end, error] = std::from_chars (text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::runtime_error ("not a number: " + text);
    return value;
}

// The shortest text that reads back as the value, always with a decimal point.
std::string floatText (double value)
{
    char buffer[64];
    const auto [end, error] = std::to_chars (buffer, buffer + sizeof (buffer), value);
    std::string text (buffer, end);
    // A whole number such as 1 becomes "1.0", since a bare 1 is an integer in Turtle. An exponent
    // already marks a number as floating point, so that form is left alone.
    if (text.find_first_of (".e") == std::string::npos)
        text += ".0";
    return text;
}

// A line "<indent><key> <number><rest>": the number, and where it stands.
struct NumberLine
{
    std::size_t begin = 0, end = 0;
    double value = 0.0;
};

bool findNumber (const std::string& line, const std::string& key, NumberLine& found)
{
    // The key must be followed by a space, so a longer key with the same beginning does not match.
    const auto keyStart = line.find_first_not_of ('\t');
    if (keyStart == std::string::npos || line.compare (keyStart, key.size() + 1, key + " ") != 0)
        return false;

    // In "\t\tlv2:minimum 0 ;" the key starts at 2 and has 11 characters, so the number begins at
    // 14 and ends at 15. If nothing separates it from the end of the line, it runs to that end.
    found.begin = keyStart + key.size() + 1;
    found.end = line.find_first_of ("\t ;", found.begin);
    if (found.end == std::string::npos)
        found.end = line.size();
    found.value = parseNumber (line.substr (found.begin, found.end - found.begin));
    return true;
}

std::string withNumber (const std::string& line, const NumberLine& number, double value)
{
    // Replaces just the number, keeping the indent, the key and the closing punctuation as they
    // were.
    return line.substr (0, number.begin) + floatText (value) + line.substr (number.end);
}
}

std::string DspTurtleCorrection::apply (const std::string& text) const
{
    std::istringstream lines (text);
    std::ostringstream out;
    std::string line, parameter;
    double minimum = 0.0, maximum = 1.0;
    bool classWritten = false, licenceWritten = false;
    std::size_t unitsWritten = 0;

    while (std::getline (lines, line))
    {
        NumberLine number;

        // The whole line is kept as the subject, which is why a unit's parameterIri must equal it
        // exactly.
        if (startsWith (line, "plug:"))
            parameter = line;
        else if (line.empty())
            parameter.clear();

        // The range is remembered for the scale points that follow: with a minimum of 0 and a
        // maximum of 2, a normalised 0.5 becomes 1.0.
        if (! parameter.empty() && findNumber (line, "lv2:minimum", number))
        {
            minimum = number.value;
            line = withNumber (line, number, number.value);
        }
        else if (! parameter.empty() && findNumber (line, "lv2:maximum", number))
        {
            maximum = number.value;
            line = withNumber (line, number, number.value);
        }
        else if (! parameter.empty() && findNumber (line, "lv2:default", number))
        {
            line = withNumber (line, number, number.value);
        }
        else if (! parameter.empty() && findNumber (line, "rdf:value", number))
        {
            // JUCE writes the normalised value of a linear range; the minimum and maximum come first.
            line = withNumber (line, number, minimum + number.value * (maximum - minimum));
        }
        else if (line == "\ta lv2:Plugin ;")
        {
            line = "\ta lv2:Plugin , doap:Project , " + pluginClass + " ;";
            classWritten = true;
        }
        else if (line == "\t\tfoaf:mbox <> ;")
        {
            // An empty address would name the file itself.
            continue;
        }

        out << line << '\n';

        // Tested after the line has been put out, so the licence follows the name. The flag limits
        // it to the first doap:name.
        if (startsWith (line, "\tdoap:name ") && ! licenceWritten)
        {
            out << "\tdoap:license " << licence << " ;\n";
            licenceWritten = true;
        }

        if (line == "\ta lv2:Parameter ;")
            for (const auto& unit : units)
                if (unit.parameterIri == parameter)
                {
                    out << "\tunits:unit " << unit.unit << " ;\n";
                    ++unitsWritten;
                }
    }

    // A second run fails here, because the class line has already been changed and no longer
    // matches. The unit count catches a parameter that is absent or misspelt.
    if (! classWritten || ! licenceWritten || unitsWritten != units.size())
        throw std::runtime_error ("not the unchanged description written by JUCE's LV2 helper");

    return out.str();
}
