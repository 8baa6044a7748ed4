/*
 * Builds a preset file in memory, front to back, and returns its bytes for the caller to store.
 * The chunk list comes last, so the header first gets a zero offset that is overwritten once the
 * chunks' sizes have fixed the list's place. The class ID in the header is made separately by
 * componentClassId.
 */
#include "vst3/Vst3PresetFile.h"

#include <cstdio>
#include <iterator>

namespace
{
// The first two words of JUCE's processor component class ID; the codes make the last two.
constexpr uint32_t componentIdWords[] = { 0xABCDEF01, 0x9182FAEB };
constexpr int32_t formatVersion = 1;

uint32_t fourCharacterCode (const char* code)
{
    uint32_t word = 0;
    // Earlier characters end up in higher bytes: "Abcd" gives 0x41626364. A shorter code stops at
    // its terminator and fills only the low bytes, so "AB" gives 0x4142.
    for (int i = 0; i < 4 && code[i] != 0; ++i)
        word = word << 8 | (uint8_t) code[i];
    return word;
}

void append (std::vector<uint8_t>& file, uint64_t value, int numBytes)
{
    // Low byte first on any machine: 0x0102 in 4 bytes becomes 02 01 00 00.
    for (int i = 0; i < numBytes; ++i)
        file.push_back ((uint8_t) (value >> (8 * i)));
}

void append (std::vector<uint8_t>& file, const std::string& text) { file.insert (file.end(), text.begin(), text.end()); }

// The text of a meta XML attribute value.
std::string escaped (const std::string& text)
{
    std::string result;
    // One pass over the input, so the ampersands of inserted entities are not escaped again.
    for (const char c : text)
        result += c == '&' ? "&amp;" : c == '<' ? "&lt;"
                                   : c == '>'   ? "&gt;"
                                   : c == '"'   ? "&quot;"
                                                : std::string (1, c);
    return result;
}
}

std::string Vst3PresetFile::componentClassId (const char* manufacturerCode, const char* pluginCode)
{
    // Four words of eight zero-padded hex digits, plus the terminator.
    char text[33];
    std::snprintf (text, sizeof (text), "%08X%08X%08X%08X", (unsigned) componentIdWords[0], (unsigned) componentIdWords[1],
                   (unsigned) fourCharacterCode (manufacturerCode), (unsigned) fourCharacterCode (pluginCode));
    return text;
}

std::vector<uint8_t> Vst3PresetFile::write (const std::string& classId, const std::vector<uint8_t>& componentState,
                                            const std::string& presetName)
{
    const std::string metaInfo = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n"
                                 "\t<Attr id=\"MediaType\" value=\"VstPreset\" type=\"string\" flags=\"writeProtected\"/>\n"
                                 "\t<Attr id=\"Name\" value=\""
                                 + escaped (presetName) + "\" type=\"string\" flags=\"writeProtected\"/>\n</MetaInfo>\n";
    struct Chunk
    {
        const char* id;
        uint64_t offset, size;
    };

    std::vector<uint8_t> file;
    append (file, "VST3");
    append (file, (uint32_t) formatVersion, 4);
    // A longer ID is cut, but a shorter one is not padded and would shift every later field, so
    // classId needs 32 characters.
    append (file, classId.substr (0, 32));
    const auto listOffsetPosition = file.size();
    append (file, 0, 8);

    // The header takes 4 + 4 + 32 + 8 = 48 bytes, so Comp starts at 48. With a 100-byte state,
    // Info starts at 148.
    Chunk chunks[] = { { "Comp", file.size(), componentState.size() }, { "Info", 0, metaInfo.size() } };
    file.insert (file.end(), componentState.begin(), componentState.end());
    chunks[1].offset = file.size();
    append (file, metaInfo);

    const auto listOffset = (uint64_t) file.size();
    for (int i = 0; i < 8; ++i)
        file[listOffsetPosition + (std::size_t) i] = (uint8_t) (listOffset >> (8 * i));
    append (file, "List");
    append (file, std::size (chunks), 4);
    for (const auto& chunk : chunks)
    {
        append (file, chunk.id);
        append (file, chunk.offset, 8);
        append (file, chunk.size, 8);
    }
    return file;
}
