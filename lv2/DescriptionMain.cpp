// Writes the LV2 bundle's Turtle into a folder: zolqjr-lv2-description FOLDER MINOR MICRO [--ui]

#include "lv2/Lv2Description.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

namespace
{
bool writeFile (const std::string& path, const std::string& text)
{
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing flushes the buffered text, so a failure that only shows at the last write is seen by
    // the test below. A file that could not be opened fails there too.
    file.close();
    if (! file)
        std::cerr << "zolqjr-lv2-description: cannot write " << path << "\n";
    return static_cast<bool> (file);
}
}

int main (int argc, char** argv)
{
    // The count includes the program's own name: 4 without the window, 5 with it. A fifth argument
    // other than --ui is refused.
    if (argc < 4 || argc > 5 || (argc == 5 && std::strcmp (argv[4], "--ui") != 0))
    {
        std::cerr << "usage: zolqjr-lv2-description FOLDER MINOR MICRO [--ui]\n";
        return 2;
    }

    const std::string folder = argv[1];
    const Lv2Description::Version version { std::atoi (argv[2]), std::atoi (argv[3]) };
    const bool withUi = argc == 5;

    // The chain stops at the first file that fails, so later ones are not written and the exit
    // code becomes 1.
    bool written = writeFile (folder + "/manifest.ttl", Lv2Description::manifest (withUi))
                   && writeFile (folder + "/ZOLQjr.ttl", Lv2Description::plugins (version, withUi))
                   && writeFile (folder + "/presets.ttl", Lv2Description::presets());
    if (withUi)
        written = written && writeFile (folder + "/ZOLQjr_ui.ttl", Lv2Description::ui());
    return written ? 0 : 1;
}
