#include "processor/PresetInUse.h"

#include <cmath>

namespace
{
// A value holds a preset's when it is on the same step: a host's round trip through its
// normalised number may move it by far less than a step.
bool sameStep (const juce::AudioParameterFloat& parameter, float value)
{
    return std::abs (parameter.get() - value) < 0.5f * parameter.getNormalisableRange().interval;
}
} // namespace

PresetInUse::PresetInUse (juce::AudioParameterFloat& compressParameter, juce::AudioParameterFloat& makeupParameter,
                          juce::AudioParameterChoice& timingParameter)
    : compress (compressParameter), makeup (makeupParameter), timing (timingParameter)
{
    for (auto* parameter : parameters())
        parameter->addListener (this);
}

PresetInUse::~PresetInUse()
{
    for (auto* parameter : parameters())
        parameter->removeListener (this);
}

std::array<juce::AudioProcessorParameter*, 3> PresetInUse::parameters()
{
    return { &compress, &makeup, &timing };
}

void PresetInUse::mark (const Preset& preset, const Values& values)
{
    marked = preset;
    markedCompress = compress.getNormalisableRange().snapToLegalValue (values.compress);
    markedMakeup = makeup.getNormalisableRange().snapToLegalValue (values.makeup);
    markedTiming = values.timing;
    inUse = true;
}

bool PresetInUse::holdsMarkedValue (int parameterIndex) const
{
    if (parameterIndex == compress.getParameterIndex())
        return sameStep (compress, markedCompress.load());
    if (parameterIndex == makeup.getParameterIndex())
        return sameStep (makeup, markedMakeup.load());
    return timing.getIndex() == markedTiming.load();
}

std::optional<PresetInUse::Preset> PresetInUse::current() const
{
    for (const auto index : { compress.getParameterIndex(), makeup.getParameterIndex(), timing.getParameterIndex() })
        if (! holdsMarkedValue (index))
            inUse.store (false);

    if (! inUse.load())
        return std::nullopt;
    return marked;
}

// Only the parameter that moved is compared: while a preset is being set, the others may still
// hold the values from before it.
void PresetInUse::parameterValueChanged (int parameterIndex, float)
{
    if (! holdsMarkedValue (parameterIndex))
        inUse.store (false);
}
