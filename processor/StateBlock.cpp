/*
 * Reads and writes the plug-in's state block without JUCE, in the layout JUCE's copyXmlToBinary
 * uses: four magic bytes, a little-endian text length, the XML text and a closing zero. The reader
 * is no general XML parser; it finds the root element and collects those attributes whose values
 * are finite numbers. A second pair of functions turns a block into text and back, in the form of
 * JUCE's MemoryBlock::toBase64Encoding.
 */
#include "processor/StateBlock.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace
{
// The same bytes PluginState checks as a little-endian integer; blocks starting with anything else
// are refused.
constexpr char magic[4] = { 'V', 'C', '2', '!' };
constexpr char header[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <";
// A character's position is its six-bit value: '.' is 0, 'A' is 1, '+' is 63. This order differs
// from standard Base64.
constexpr char encodingTable[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
// A block larger than this is no state of this plug-in.
constexpr std::size_t largestBlock = 1 << 16;

bool isNameCharacter (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The attributes of the element that starts at text (just after its name).
bool readAttributes (const char* text, const char* end, StateBlock::Values& values)
{
    for (;;)
    {
        while (text < end && isSpace (*text))
            ++text;
        if (text == end)
            return false;
        if (*text == '/' || *text == '>')
            return true;

        const auto* name = text;
        while (text < end && isNameCharacter (*text))
            ++text;
        // Checking text + 1 against end first keeps text[1] inside the block, and leaves value at
        // most at end for the search below.
        if (text == name || text + 1 >= end || text[0] != '=' || (text[1] != '"' && text[1] != '\''))
            return false;

        const std::string attribute (name, text);
        const auto quote = text[1];
        const auto* value = text + 2;
        const auto* close = static_cast<const char*> (std::memchr (value, quote, (std::size_t) (end - value)));
        if (close == nullptr)
            return false;

        double number = 0.0;
        const auto parsed = std::from_chars (value, close, number);
        // Text that is not wholly a finite number drops only its own attribute; reading goes on
        // with the next. A repeated name is added again, in order.
        if (parsed.ec == std::errc() && parsed.ptr == close && std::isfinite (number))
            values.emplace_back (attribute, (float) number);
        text = close + 1;
    }
}
}

bool StateBlock::read (const void* data, std::size_t size, Values& values)
{
    values.clear();
    const auto* bytes = static_cast<const char*> (data);
    if (size <= 8 || size > largestBlock || std::memcmp (bytes, magic, 4) != 0)
        return false;

    // Going through uint8_t stops a byte of 0x80 or more from being sign-extended into the higher
    // bits.
    const auto length = (std::size_t) (uint8_t) bytes[4] | (std::size_t) (uint8_t) bytes[5] << 8
                        | (std::size_t) (uint8_t) bytes[6] << 16 | (std::size_t) (uint8_t) bytes[7] << 24;
    const auto* text = bytes + 8;
    // A stated length beyond the data is cut to what is there.
    const auto* end = text + std::min (length, size - 8);

    // The root element: the first element after the declaration and any comments.
    const std::string rootStart = std::string ("<") + rootTag;
    const auto* root = std::search (text, end, rootStart.begin(), rootStart.end());
    // The space after the tag rules out a longer element name that merely begins with it. A root
    // without attributes is refused too.
    if (root == end || root + rootStart.size() >= end || ! isSpace (root[rootStart.size()]))
        return false;

    if (! readAttributes (root + rootStart.size(), end, values))
    {
        // Drops the attributes gathered before the malformed one, so a failed read yields no
        // values.
        values.clear();
        return false;
    }
    return true;
}

std::vector<uint8_t> StateBlock::write (const Values& values)
{
    std::string text = header;
    text += rootTag;

    for (const auto& [name, value] : values)
    {
        char number[32];
        // Gives the shortest digits that read back as the same double, whatever the locale; 32
        // characters are ample for that.
        const auto written = std::to_chars (number, number + sizeof (number), (double) value);
        text += " " + name + "=\"" + std::string (number, written.ptr) + "\"";
    }
    text += "/>";

    std::vector<uint8_t> block (magic, magic + 4);
    // The length includes the closing zero: 299 characters give 300, stored as 2C 01 00 00.
    const auto length = (uint32_t) text.size() + 1;
    for (int shift = 0; shift < 32; shift += 8)
        block.push_back ((uint8_t) (length >> shift));
    block.insert (block.end(), text.begin(), text.end());
    block.push_back (0);
    return block;
}

std::string StateBlock::toText (const std::vector<uint8_t>& block)
{
    auto text = std::to_string (block.size()) + ".";
    const auto numBits = block.size() * 8;

    for (std::size_t bit = 0; bit < numBits; bit += 6)
    {
        // Bits are taken lowest first, and missing ones at the end count as 0. The single byte
        // 0x01 becomes "1.A.".
        unsigned sextet = 0;
        for (std::size_t i = 0; i < 6 && bit + i < numBits; ++i)
            sextet |= (unsigned) ((block[(bit + i) / 8] >> ((bit + i) % 8)) & 1) << i;
        text += encodingTable[sextet];
    }
    return text;
}

bool StateBlock::fromText (const char* text, std::size_t length, std::vector<uint8_t>& block)
{
    const auto* end = text + length;
    // The first dot ends the size; later ones are digits of value 0.
    const auto* dot = std::find (text, end, '.');
    std::size_t size = 0;
    const auto parsed = std::from_chars (text, dot, size);
    // The size is limited before the block is allocated, so a huge number in the text costs no
    // memory.
    if (dot == end || parsed.ec != std::errc() || parsed.ptr != dot || size > largestBlock)
        return false;

    block.assign (size, 0);
    std::size_t bit = 0;
    for (const auto* c = dot + 1; c < end && *c != 0; ++c)
    {
        // Searching 64 characters leaves out the table's own terminating zero.
        const auto* entry = static_cast<const char*> (std::memchr (encodingTable, *c, 64));
        if (entry == nullptr)
            return false;
        const auto sextet = (unsigned) (entry - encodingTable);
        // Bits beyond the stated size are ignored, and text that ends early leaves the remaining
        // bytes 0.
        for (std::size_t i = 0; i < 6 && bit + i < size * 8; ++i)
            block[(bit + i) / 8] |= (uint8_t) (((sextet >> i) & 1) << ((bit + i) % 8));
        bit += 6;
    }
    return true;
}
