// Feeds arbitrary text to the LV2 plug-in's state reading, as a damaged session or preset file
// would give it: the state text, the block inside it, and the values it restores. Whatever the
// text, the values in force must stay within the ports' ranges, and a block written from them
// must read back the same.

#include "lv2/RestoredValues.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "LV2 state fuzzer: %s\n", what);
        std::abort();
    }
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    std::vector<uint8_t> block;
    StateBlock::Values values;
    if (! StateBlock::fromText (reinterpret_cast<const char*> (data), size, block))
        block.assign (data, data + size);
    if (! StateBlock::read (block.data(), block.size(), values))
        return 0;

    RestoredValues restored;
    restored.restore (values);
    RestoredValues::Controls controls { 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    restored.apply (controls);
    for (uint32_t port = 0; port < controls.size(); ++port)
    {
        const auto& description = Lv2Ports::controlPorts[port];
        require (std::isfinite (controls[port]), "a restored value is not finite");
        require (controls[port] >= description.minimum && controls[port] <= description.maximum,
                 "a restored value is outside its port's range");
    }

    const auto written = StateBlock::write (RestoredValues::stateValues (controls));
    StateBlock::Values reread;
    require (StateBlock::read (written.data(), written.size(), reread), "a written block does not read back");
    RestoredValues again;
    again.restore (reread);
    RestoredValues::Controls controlsAgain { 0.0f, 0.0f, 1.0f, 0.0f, 1.0f };
    again.apply (controlsAgain);
    require (controlsAgain == controls, "the values did not survive a round trip");
    return 0;
}
