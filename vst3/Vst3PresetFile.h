#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** The VST3 preset file (.vstpreset) that hosts list and load: the header ("VST3", version 1,
    the processor component's class ID in ASCII, the chunk list's offset), then the chunks, then
    the chunk list. A preset of ours carries two chunks: "Comp", the state block the component's
    setState reads, and "Info", the meta XML that names the preset. Integers little-endian. */
namespace Vst3PresetFile
{
/** The class ID of the processor component that JUCE's VST3 wrapper registers for a plug-in
    with these four-character manufacturer and plug-in codes, in the file's ASCII form. */
std::string componentClassId (const char* manufacturerCode, const char* pluginCode);

std::vector<uint8_t> write (const std::string& classId, const std::vector<uint8_t>& componentState,
                            const std::string& presetName);
}
