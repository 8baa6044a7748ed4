// Measures the factory presets on their programmes and prints the README's table of them.
//   zolqjr-preset-table                 the table, measured
//   zolqjr-preset-table --check README  exit 1 unless every preset keeps the loudness within
//                                       0.5 dB and README's rows hold the measured figures
//   zolqjr-preset-table --makeup        each preset's MAKE-UP that balances the loudness
//   zolqjr-preset-table --sweep NAME    gain reduction of a programme over COMPRESS and timing
//   zolqjr-preset-table --render DIR    each programme (as POWER off passes it), and each preset
//                                       on its programme, as WAV files for listening

#include "tools/common/OfflineHost.h"
#include "tools/common/ParallelFor.h"
#include "tools/common/WavFile.h"
#include "tools/presets/PresetMeasurement.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace
{
// Applies to the magnitude, in either direction; a change of exactly 0.5 dB still passes.
constexpr double largestLoudnessChangeDb = 0.5;
// A printed figure may differ from the measurement by half its last digit, and by what another
// machine's arithmetic (another kernel of the engine) moves it.
constexpr double roundingSlack = 2e-3;
// The cells after the settings and the programme: gain reduction and loudness change.
constexpr int firstMeasuredCell = 6;

// check looks for the first of these two lines in README as a whole line, so a change of wording
// here has to be made there too.
const char* const header = "| Preset | Purpose | COMPRESS | TIME CONSTANTS | MAKE-UP | Measured on "
                           "| Gain reduction, average | Gain reduction, peak | Loudness change, POWER off to on |\n"
                           "|---|---|---:|---|---:|---|---:|---:|---:|";

// A level in dB with the given decimals; with a sign where it is not zero, if asked.
juce::String decibels (double value, int decimals, bool withSign)
{
    auto text = juce::String (value, decimals);
    // Text made only of these characters is a rounded zero. It loses its minus and gets no plus:
    // -0.004 with two decimals gives "0.00 dB", while 1.5 with one decimal and a sign gives "+1.5
    // dB".
    if (text.containsOnly ("-0."))
        text = text.trimCharactersAtStart ("-");
    else if (withSign && ! text.startsWith ("-"))
        text = "+" + text;
    return text + " dB";
}

// Half the last printed digit of a figure.
double roundingOf (const juce::String& cell)
{
    // The precision is read from the text itself: "3.2 dB" has one decimal and gives 0.05, "7 dB"
    // has none and gives 0.5.
    const auto figure = cell.upToFirstOccurrenceOf (" ", false, false);
    const auto decimals = figure.contains (".") ? figure.fromFirstOccurrenceOf (".", false, false).length() : 0;
    return 0.5 * std::pow (10.0, -decimals);
}

// The order must match the columns of header. The six cells up to the programme are compared as
// text by check and the last three as numbers, which is what firstMeasuredCell marks.
juce::StringArray cellsOf (const FactoryPresets::Preset& preset, const PresetMeasurement& m)
{
    return { preset.name,
             preset.purpose,
             juce::String (preset.compress, 1),
             juce::String (ParameterTable::timingChoices[preset.timing].name).toUpperCase(),
             decibels (preset.makeup, 1, true),
             Programme::kinds[programmeOf (preset)].name,
             decibels (m.averageGainReductionDb, 1, false),
             decibels (m.peakGainReductionDb, 1, false),
             decibels (m.loudnessChangeDb, 2, true) };
}

juce::String rowOf (const juce::StringArray& cells) { return "| " + cells.joinIntoString (" | ") + " |"; }

juce::StringArray cellsOfRow (const juce::String& row)
{
    // The outer bars go first, or they would yield empty cells at both ends. Trimming each cell
    // afterwards lets a table padded for alignment compare equal to an unpadded one.
    auto cells = juce::StringArray::fromTokens (row.trim().trimCharactersAtStart ("|").trimCharactersAtEnd ("|"), "|", "");
    cells.trim();
    return cells;
}

std::vector<PresetMeasurement> measureAll()
{
    // One slot per preset, filled by index, so the results stay in preset order whichever thread
    // finishes first. Each worker creates its own programme and shares no buffer.
    std::vector<PresetMeasurement> results (FactoryPresets::numPresets);
    parallelFor (FactoryPresets::numPresets, [&] (int i) {
        const auto& preset = FactoryPresets::presets[i];
        const auto programme = Programme::create (programmeOf (preset), PresetMeasurement::sampleRate);
        results[(size_t) i] = PresetMeasurement::measure (programme, preset.compress, preset.makeup, preset.timing);
    });
    return results;
}

int check (const juce::File& readme)
{
    // A file that cannot be read loads as empty text, so it is reported as lacking every row and
    // the table itself.
    juce::StringArray lines;
    lines.addLines (readme.loadFileAsString());
    const auto results = measureAll();
    // Problems are counted rather than returned at once, so that one run lists them all.
    int problems = 0;

    for (int i = 0; i < FactoryPresets::numPresets; ++i)
    {
        const auto& preset = FactoryPresets::presets[i];
        const auto& measured = results[(size_t) i];
        if (std::abs (measured.loudnessChangeDb) > largestLoudnessChangeDb)
        {
            std::cout << preset.name << ": switching POWER changes the loudness by " << measured.loudnessChangeDb << " dB\n";
            ++problems;
        }

        // The search below includes the bar after the name, so a preset whose name merely begins
        // another's does not match that row. If several rows match, the last one is compared.
        const auto expected = cellsOf (preset, measured);
        juce::String line;
        for (const auto& l : lines)
            if (l.startsWith ("| " + juce::String (preset.name) + " |"))
                line = l;

        // The settings as they are; the measured figures within their rounding.
        const auto found = cellsOfRow (line);
        // In the order of the last three cells of cellsOf, since the loop indexes them with c -
        // firstMeasuredCell.
        const double figures[] = { measured.averageGainReductionDb, measured.peakGainReductionDb, measured.loudnessChangeDb };
        // A missing row fails here on its cell count. For a measured cell, "3.2 dB" allows 0.05 +
        // 0.002: a measurement of 3.251 matches, 3.253 does not.
        bool matches = found.size() == expected.size();
        for (int c = 0; matches && c < expected.size(); ++c)
            matches = c < firstMeasuredCell ? found[c] == expected[c]
                                            : found[c].endsWith (" dB")
                                                  && std::abs (found[c].getDoubleValue() - figures[c - firstMeasuredCell])
                                                         <= roundingOf (found[c]) + roundingSlack;
        if (! matches)
        {
            std::cout << readme.getFileName() << " has " << (line.isEmpty() ? "no row for " + juce::String (preset.name) : line)
                      << "\n  measured: " << rowOf (expected) << "\n";
            ++problems;
        }
    }
    // The table holds no row of a preset that is gone.
    const auto headerLine = lines.indexOf (juce::String (header).upToFirstOccurrenceOf ("\n", false, false));
    // indexOf gives -1 when no line equals the header exactly.
    if (headerLine < 0)
    {
        std::cout << readme.getFileName() << " has no table of the factory presets\n";
        ++problems;
    }
    for (int l = headerLine + 2; headerLine >= 0 && l < lines.size() && lines[l].startsWith ("|"); ++l)
    {
        const auto name = cellsOfRow (lines[l])[0];
        if (std::none_of (std::begin (FactoryPresets::presets), std::end (FactoryPresets::presets),
                          [&] (const auto& preset) { return name == preset.name; }))
        {
            std::cout << readme.getFileName() << " has a row for " << name << ", which is no factory preset\n";
            ++problems;
        }
    }
    return problems == 0 ? 0 : 1;
}

bool render (const juce::File& folder)
{
    constexpr int bits = 24;
    bool written = folder.createDirectory();
    // Once a write has failed, the && skips the later ones, here and in the loop over the presets.
    for (int p = 0; p < Programme::numProgrammes; ++p)
        written = written
                  && WavFile::write (Programme::create ((Programme::Index) p, PresetMeasurement::sampleRate),
                                     PresetMeasurement::sampleRate, bits,
                                     folder.getChildFile (juce::String (Programme::kinds[p].name) + ".wav"));
    for (const auto& preset : FactoryPresets::presets)
    {
        auto buffer = Programme::create (programmeOf (preset), PresetMeasurement::sampleRate);
        RenderSettings settings;
        settings.compress = preset.compress;
        settings.makeup = preset.makeup;
        settings.timing = preset.timing;
        // A temporary host for each preset, so every render starts from fresh state; the buffer is
        // processed in place and then holds the output.
        OfflineHost (settings, PresetMeasurement::sampleRate, buffer.getNumChannels()).process (buffer);
        written = written
                  && WavFile::write (buffer, PresetMeasurement::sampleRate, bits,
                                     folder.getChildFile (juce::String (preset.name) + ".wav"));
    }
    return written;
}

void sweep (Programme::Index index)
{
    const auto programme = Programme::create (index, PresetMeasurement::sampleRate);
    // The headings are fixed text while the columns follow the timing index, so both must keep the
    // same order.
    std::cout << "COMPRESS | FAST average, peak | SLOW average, peak | AUTO average, peak (dB)\n";
    // Thirteen steps of 4 cover COMPRESS 0 to 48.
    constexpr int numRows = 13;
    std::vector<PresetMeasurement> results (numRows * ParameterTable::numTimingChoices);
    parallelFor ((int) results.size(), [&] (int i) {
        // One flat index covers the grid: the quotient is the row, the remainder the timing. With
        // three timings, i = 16 is row 5, COMPRESS 20, timing 1. Make-up stays at 0, and the
        // printing loop rebuilds the same index.
        results[(size_t) i] = PresetMeasurement::measure (programme, 4.0f * (float) (i / ParameterTable::numTimingChoices),
                                                          0.0f, i % ParameterTable::numTimingChoices);
    });
    for (int row = 0; row < numRows; ++row)
    {
        std::cout << 4 * row;
        for (int t = 0; t < ParameterTable::numTimingChoices; ++t)
        {
            const auto& m = results[(size_t) (row * ParameterTable::numTimingChoices + t)];
            std::cout << " | " << juce::String (m.averageGainReductionDb, 1) << ", " << juce::String (m.peakGainReductionDb, 1);
        }
        std::cout << "\n";
    }
}
}

int main (int argc, char** argv)
{
    const juce::String mode = argc > 1 ? argv[1] : "";
    // Each mode also checks its argument count; a mismatch falls through to the usage text and
    // exit code 2.
    if (mode == "--check" && argc == 3)
        return check (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    // find answers numProgrammes for an unknown name, which sends that case to the usage text as
    // well.
    if (mode == "--sweep" && argc == 3 && Programme::find (argv[2]) != Programme::numProgrammes)
    {
        sweep (Programme::find (argv[2]));
        return 0;
    }
    if (mode == "--render" && argc == 3)
        return render (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2])) ? 0 : 1;
    if (mode == "--makeup" && argc == 2)
    {
        // Filled by index in parallel and printed afterwards, so the lines come out in preset
        // order.
        std::vector<float> makeups (FactoryPresets::numPresets);
        parallelFor (FactoryPresets::numPresets, [&] (int i) {
            const auto& preset = FactoryPresets::presets[i];
            const auto programme = Programme::create (programmeOf (preset), PresetMeasurement::sampleRate);
            makeups[(size_t) i] = PresetMeasurement::balancedMakeup (programme, preset.compress, preset.timing);
        });
        for (int i = 0; i < FactoryPresets::numPresets; ++i)
            std::cout << FactoryPresets::presets[i].name << ": MAKE-UP " << juce::String (makeups[(size_t) i], 1) << "\n";
        return 0;
    }
    if (argc != 1)
    {
        std::cerr << "usage: zolqjr-preset-table [--check README | --makeup | --sweep PROGRAMME | --render DIR]\n";
        return 2;
    }

    // Runs before the measurements because cellsOf uses the result of programmeOf as an index into
    // Programme::kinds, where numProgrammes names no entry.
    for (const auto& preset : FactoryPresets::presets)
        if (programmeOf (preset) == Programme::numProgrammes)
        {
            std::cerr << "zolqjr-preset-table: no programme for " << preset.name << "\n";
            return 1;
        }

    const auto results = measureAll();
    std::cout << header << "\n";
    // These rows have the form that check takes apart again, so they can be pasted into README as
    // printed.
    for (int i = 0; i < FactoryPresets::numPresets; ++i)
        std::cout << rowOf (cellsOf (FactoryPresets::presets[i], results[(size_t) i])) << "\n";
    std::cout << "\nProgrammes:\n";
    for (const auto& kind : Programme::kinds)
        std::cout << "- " << kind.name << ": " << kind.description << "\n";
    return 0;
}
