// Writes the factory presets' VST3 preset files into a folder, in place of any there before:
// zolqjr-vst3-presets FOLDER

#include "processor/FactoryPresets.h"
#include "processor/StateBlock.h"
#include "vst3/Vst3PresetFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace
{
// Only the three front-panel values: a preset leaves POWER and the meter's mode as they are,
// since the restore keeps every parameter that the block does not name.
StateBlock::Values stateValues (const FactoryPresets::Preset& preset)
{
    return { { ParameterTable::compress.id, ParameterTable::compress.normalised (preset.compress) },
             { ParameterTable::makeup.id, ParameterTable::makeup.normalised (preset.makeup) },
             { "Timing", (float) preset.timing / (float) (ParameterTable::numTimingChoices - 1) } };
}
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zolqjr-vst3-presets FOLDER\n";
        return 2;
    }

    namespace fs = std::filesystem;
    const fs::path folder = fs::u8path (argv[1]);
    std::error_code error;
    fs::create_directories (folder, error);
    for (const auto& entry : fs::directory_iterator (folder, error))
        if (entry.path().extension() == ".vstpreset")
            fs::remove (entry.path(), error);

    const auto classId = Vst3PresetFile::componentClassId (ZOLQJR_MANUFACTURER_CODE, ZOLQJR_PLUGIN_CODE);
    for (const auto& preset : FactoryPresets::presets)
    {
        const auto path = folder / fs::u8path (std::string (preset.name) + ".vstpreset");
        const auto bytes = Vst3PresetFile::write (classId, StateBlock::write (stateValues (preset)), preset.name);
        std::ofstream file (path, std::ios::binary | std::ios::trunc);
        file.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
        file.close();
        if (! file)
        {
            std::cerr << "zolqjr-vst3-presets: cannot write " << path.string() << "\n";
            return 1;
        }
    }
    return 0;
}
