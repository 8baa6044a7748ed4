#pragma once

#include "dsp/Timing.h"

#include <juce_core/juce_core.h>

/** The plug-in's parameters as hosts and tools see them, written once: the processor builds
    its parameters from this table and the tools check their options against it. */
namespace ParameterTable
{
struct Range
{
    const char* id;
    float minimum, maximum, step, defaultValue;
};

inline constexpr Range compress { "Compress", 0.0f, 48.0f, 0.1f, 0.0f };
inline constexpr Range makeup { "Makeup", -12.0f, 36.0f, 0.1f, 0.0f };

/** The "Timing" choices in order, each with the timing it selects. */
struct TimingChoice
{
    const char* name;
    Timing timing;
};

inline constexpr TimingChoice timingChoices[] = { { "fast", Timing::fast }, { "slow", Timing::slow }, { "auto", Timing::automatic } };
inline constexpr int numTimingChoices = static_cast<int> (std::size (timingChoices));
inline constexpr int defaultTimingChoice = 1;

inline constexpr const char* vuModeChoices[] = { "GR", "VU" };

inline juce::StringArray timingChoiceNames()
{
    juce::StringArray names;

    for (const auto& choice : timingChoices)
        names.add (choice.name);

    return names;
}
} // namespace ParameterTable
