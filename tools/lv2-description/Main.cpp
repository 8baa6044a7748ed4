#include "DspTurtleCorrection.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// zolqjr-lv2-description DSP_TTL CLASS LICENCE [PARAMETER_IRI=UNIT ...]
// Corrects the LV2 bundle's dsp.ttl in place (a build step after JUCE's helper has written it).
int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: " << argv[0] << " DSP_TTL CLASS LICENCE [PARAMETER_IRI=UNIT ...]\n";
        return 2;
    }

    const std::string path = argv[1];
    DspTurtleCorrection correction { argv[2], argv[3], {} };

    for (int i = 4; i < argc; ++i)
    {
        const std::string pair = argv[i];
        const auto equals = pair.find ('=');
        if (equals == std::string::npos)
        {
            std::cerr << "not PARAMETER_IRI=UNIT: " << pair << '\n';
            return 2;
        }
        correction.units.push_back ({ pair.substr (0, equals), pair.substr (equals + 1) });
    }

    std::ifstream input (path, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    if (! input)
    {
        std::cerr << "cannot read " << path << '\n';
        return 1;
    }

    try
    {
        const auto corrected = correction.apply (text.str());

        // Written beside the file and renamed over it, so that a failure leaves no half file.
        const auto temporary = path + ".tmp";
        std::ofstream output (temporary, std::ios::binary | std::ios::trunc);
        output << corrected;
        output.close();
        if (! output || std::rename (temporary.c_str(), path.c_str()) != 0)
        {
            std::remove (temporary.c_str());
            std::cerr << "cannot write " << path << '\n';
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << path << ": " << e.what() << '\n';
        return 1;
    }

    return 0;
}
