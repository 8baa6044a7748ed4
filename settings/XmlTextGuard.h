#pragma once

#include <juce_core/juce_core.h>

// Refuses text on which JUCE's XML reader misbehaves, before it is parsed. The plug-in's own
// documents never contain either case:
// - a processing instruction ("<?...?>") inside an element followed by more text: the reader
//   skips it, rolls back to before it and skips it again, for ever;
// - a character reference ("&#...") that is not digits closed by ';': the reader steps over the
//   character that ends it, which may be the end of the text;
// - a document type declaration: the reader expands the entities it declares without a limit,
//   so an entity that refers to itself never ends.
inline bool isSafeForJuceXmlReader (const juce::String& text)
{
    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return false;

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p == '&' && p[1] == '#')
        {
            auto digits = p + 2;
            const bool hex = *digits == 'x' || *digits == 'X';
            if (hex)
                ++digits;

            const auto isDigit = [hex] (juce::juce_wchar c)
            { return hex ? juce::CharacterFunctions::getHexDigitValue (c) >= 0 : juce::CharacterFunctions::isDigit (c); };

            int numDigits = 0;
            for (; isDigit (*digits); ++digits)
                ++numDigits;

            if (numDigits == 0 || numDigits > 8 || *digits != ';')
                return false;
        }
    }

    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<' && p[1] != '?' && p[1] != '!')
            return p.indexOf (juce::CharPointer_ASCII ("<?")) < 0;

    return true;
}
