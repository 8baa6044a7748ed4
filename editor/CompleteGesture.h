#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A user's edit that is over at once (a click, a typed value, a menu choice) reaches the host
// as one complete change gesture, as JUCE's ParameterAttachment::setValueAsCompleteGesture
// sends it: begin, the value, end. A value the parameter already holds sends nothing.
namespace CompleteGesture
{
inline float current (const juce::AudioParameterFloat& parameter) { return parameter.get(); }
inline int current (const juce::AudioParameterChoice& parameter) { return parameter.getIndex(); }
inline bool current (const juce::AudioParameterBool& parameter) { return parameter.get(); }

// A float value is snapped to the parameter's steps first, as the parameter stores it.
inline float legal (const juce::AudioParameterFloat& parameter, float value)
{
    return parameter.getNormalisableRange().snapToLegalValue (value);
}

template <typename Parameter, typename Value>
Value legal (const Parameter&, Value value)
{
    return value;
}

template <typename Parameter, typename Value>
void write (Parameter& parameter, Value value)
{
    const auto stored = legal (parameter, value);
    if (current (parameter) == stored)
        return;

    parameter.beginChangeGesture();
    parameter = stored;
    parameter.endChangeGesture();
}
}
