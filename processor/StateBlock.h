#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/** The state block that the plug-in's formats store, read and written without JUCE: "VC2!", the
    text's length, and a one-line XML document whose root element holds one attribute per
    parameter, named by its ID and holding its normalised value. PluginState writes the same
    block through JUCE. */
namespace StateBlock
{
inline constexpr const char* rootTag = "QuillmoorZOLQjr";

using Values = std::vector<std::pair<std::string, float>>;

/** The root element's numeric attributes, in order. False, with nothing read, for a block that
    is not such a document; an attribute whose value is not a finite number is left out. */
bool read (const void* data, std::size_t size, Values& values);

std::vector<uint8_t> write (const Values& values);

/** JUCE's text form of a binary block (MemoryBlock::toBase64Encoding): the byte count, a dot,
    then six bits a character, least significant first. */
std::string toText (const std::vector<uint8_t>& block);
/** False for text that is not of that form. */
bool fromText (const char* text, std::size_t length, std::vector<uint8_t>& block);
}
