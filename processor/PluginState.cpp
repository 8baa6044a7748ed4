#include "processor/PluginState.h"

#include "settings/XmlTextGuard.h"

#include <algorithm>
#include <cmath>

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

// The unpacking of AudioProcessor::getXmlFromBinary, except that text which is not valid
// UTF-8 is refused (JUCE hands it to its XML reader unchecked, and that reader steps past the
// end of a malformed multi-byte sequence into memory that is not the block's), and so is text
// on which that reader would never return.
std::unique_ptr<juce::XmlElement> readDocument (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return {};

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (length <= 0)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    const auto numBytes = std::min (sizeInBytes - 8, length);
    if (! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return {};

    const auto document = juce::String::fromUTF8 (text, numBytes);
    if (! isSafeForJuceXmlReader (document))
        return {};

    return juce::parseXML (document);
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
    const auto root = readDocument (data, sizeInBytes);

    if (root == nullptr)
        return;

    for (int i = 0; i < root->getNumAttributes(); ++i)
    {
        const auto name = root->getAttributeName (i);

        for (auto* parameter : parameters)
            if (idOf (parameter) == name)
            {
                // JUCE reads the text "nan" as NaN, which no range can limit: like any other
                // text that is not a number, it counts as 0.
                const auto value = (float) root->getAttributeValue (i).getDoubleValue();
                assignNormalised (*parameter, std::isnan (value) ? 0.0f : value);
            }
    }
}
