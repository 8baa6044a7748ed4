#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

// Refuses text on which JUCE's XML reader misbehaves, before it is parsed. The plug-in's own
// documents never contain any of these:
// - a processing instruction ("<?...?>") inside an element followed by more text: the reader
//   skips it, rolls back to before it and skips it again, for ever;
// - a reference ("&...") other than the five predefined entities and digits closed by ';': the
//   reader steps over the character that ends a broken one, which may be the end of the text,
//   and parses what an unknown one stands for as markup of its own;
// - a document type declaration: the reader expands the entities it declares without a limit,
//   so an entity that refers to itself never ends.
inline bool isSafeForJuceXmlReader (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p != '&')
            continue;

        // The reader knows the predefined ones in any case.
        auto name = p + 1;
        bool known = false;
        for (const char* predefined : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (predefined);
            known = known || name.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (predefined), length) == 0;
        }

        if (known)
            continue;

        if (*name != '#')
            return false;

        auto digits = name + 1;
        const bool hex = *digits == 'x' || *digits == 'X';
        if (hex)
            ++digits;

        const auto isDigit = [hex] (juce::juce_wchar c) {
            return hex ? juce::CharacterFunctions::getHexDigitValue (c) >= 0 : juce::CharacterFunctions::isDigit (c);
        };

        int numDigits = 0;
        for (; isDigit (*digits); ++digits)
            ++numDigits;

        if (numDigits == 0 || numDigits > 8 || *digits != ';')
            return false;
    }

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && p[1] != '?' && p[1] != '!')
            return p.indexOf (juce::CharPointer_ASCII ("<?")) < 0;

    return true;
}
