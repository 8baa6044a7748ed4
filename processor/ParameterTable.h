#pragma once

#include "dsp/ModelConstants.h"
#include "dsp/Timing.h"

#include <cmath>
#include <iterator>

/** The plug-in's parameters as hosts and tools see them, written once: the processor builds
    its parameters from this table, the LV2 plug-in its ports, and the tools check their options
    against it. Plain C++, so that plug-in formats without JUCE use it too. */
namespace ParameterTable
{
struct Range
{
    const char* id;
    float minimum, maximum, step, defaultValue;

    /** The value a host's number stands for: on the step grid and within the range, as JUCE's
        parameters snap their values; NaN gives the default. */
    float legalValue (float value) const noexcept
    {
        if (std::isnan (value))
            return defaultValue;
        value = minimum + step * std::floor ((value - minimum) / step + 0.5f);
        return value <= minimum ? minimum : (value >= maximum ? maximum : value);
    }

    /** 0 to 1 across the range, computed as JUCE's parameters compute it. */
    float normalised (float value) const noexcept
    {
        const auto proportion = (value - minimum) / (maximum - minimum);
        return proportion <= 0.0f ? 0.0f : (proportion >= 1.0f ? 1.0f : proportion);
    }

    float fromNormalised (float normalised) const noexcept { return legalValue (minimum + (maximum - minimum) * normalised); }
};

inline constexpr Range compress { "Compress", 0.0f, 48.0f, 0.1f, 0.0f };
inline constexpr Range makeup { "Makeup", -12.0f, 36.0f, 0.1f, 0.0f };

/** The linear make-up gain of a MAKE-UP value in dB, computed in single precision. */
inline float makeupGain (float decibels) { return std::exp (decibels * static_cast<float> (Model::dbToExponent)); }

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
inline constexpr int numVuModeChoices = static_cast<int> (std::size (vuModeChoices));

/** The index of a choice from a host's number: rounded and within the choices; NaN gives the default. */
inline int choiceIndex (float value, int numChoices, int defaultIndex) noexcept
{
    if (std::isnan (value))
        return defaultIndex;
    const auto rounded = std::floor (value + 0.5f);
    return rounded <= 0.0f ? 0 : (rounded >= (float) (numChoices - 1) ? numChoices - 1 : (int) rounded);
}
} // namespace ParameterTable
