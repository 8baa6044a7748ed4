#pragma once

// The VST3 SDK's interfaces as JUCE's wrapper compiles them (the SDK's own code and interface
// IDs are compiled once, into that wrapper).
#include <juce_core/juce_core.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY
