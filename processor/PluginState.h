#pragma once

#include "processor/StateBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The state block the host stores: JUCE's XML-in-binary block with one attribute per
// parameter, named by its ID and holding its normalised value.
namespace PluginState
{
inline constexpr const char* rootTag = StateBlock::rootTag;

void write (const juce::Array<juce::AudioProcessorParameter*>& parameters, juce::MemoryBlock& destination);

// Restores every parameter whose ID appears as an attribute; anything unreadable changes nothing.
void restore (const juce::Array<juce::AudioProcessorParameter*>& parameters, const void* data, int sizeInBytes);
}
