#pragma once

#include "processor/ParameterTable.h"

#include <juce_core/juce_core.h>

/** The "Timing" choices' names, as JUCE's parameter and the tools' options list them. */
inline juce::StringArray timingChoiceNames()
{
    juce::StringArray names;

    for (const auto& choice : ParameterTable::timingChoices)
        names.add (choice.name);

    return names;
}
