#include "processor/PluginState.h"

namespace
{
    // Assigns through the parameter's own operator= so that an unchanged value sends no notification.
    void assignNormalised (juce::AudioProcessorParameter& parameter, float normalised)
    {
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&parameter))
            *f = f->convertFrom0to1 (normalised);
        else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
            *c = juce::roundToInt (c->convertFrom0to1 (normalised));
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*> (&parameter))
            *b = b->convertFrom0to1 (normalised) >= 0.5f;
    }

    juce::String idOf (juce::AudioProcessorParameter* parameter)
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            return withId->paramID;
        return {};
    }
}

void PluginState::write (const juce::Array<juce::AudioProcessorParameter*>& parameters, juce::MemoryBlock& destination)
{
    juce::XmlElement root (rootTag);

    for (auto* parameter : parameters)
        root.setAttribute (idOf (parameter), (double) parameter->getValue());

    destination.reset();
    juce::AudioProcessor::copyXmlToBinary (root, destination);
}

void PluginState::restore (const juce::Array<juce::AudioProcessorParameter*>& parameters, const void* data, int sizeInBytes)
{
    const auto root = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);

    if (root == nullptr)
        return;

    for (int i = 0; i < root->getNumAttributes(); ++i)
    {
        const auto name = root->getAttributeName (i);

        for (auto* parameter : parameters)
            if (idOf (parameter) == name)
                assignNormalised (*parameter, (float) root->getAttributeValue (i).getDoubleValue());
    }
}
