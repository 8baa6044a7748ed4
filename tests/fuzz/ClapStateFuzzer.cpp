// Feeds arbitrary bytes to the CLAP plug-in's state loading, as a damaged project or preset
// would give it, through a host stream that hands them over a few at a time. Whatever the
// bytes, every value in force must be finite and within its range, and a state saved from them
// must load into a fresh instance with the same values.

#include "clap/ClapPlugin.h"
#include "tests/common/TempHome.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "CLAP state fuzzer: %s\n", what);
        std::abort();
    }
}

const clap_host_t* host()
{
    static const clap_host_t noExtensions { CLAP_VERSION, nullptr, "fuzzer", "", "", "",
                                            [] (const clap_host_t*, const char*) -> const void* { return nullptr; },
                                            [] (const clap_host_t*) {}, [] (const clap_host_t*) {},
                                            [] (const clap_host_t*) {} };
    return &noExtensions;
}

struct Bytes
{
    const uint8_t* data;
    size_t size, position = 0;
};

bool load (ClapPlugin& plugin, const uint8_t* data, size_t size)
{
    Bytes bytes { data, size };
    const clap_istream_t stream { &bytes, [] (const clap_istream_t* s, void* buffer, uint64_t wanted) -> int64_t {
                                     auto& b = *static_cast<Bytes*> (s->ctx);
                                     const auto taken = std::min<uint64_t> ({ wanted, 3, b.size - b.position });
                                     std::memcpy (buffer, b.data + b.position, taken);
                                     b.position += taken;
                                     return (int64_t) taken;
                                 } };
    return plugin.loadState (stream);
}

std::vector<double> valuesOf (const ClapPlugin& plugin)
{
    std::vector<double> values;
    const auto& parameters = plugin.getParameters();
    for (uint32_t index = 0; index < ClapParameters::count; ++index)
    {
        clap_param_info_t info {};
        require (parameters.getInfo (index, info), "a parameter has no info");
        const auto value = parameters.plainValue (index);
        require (std::isfinite (value), "a loaded value is not finite");
        require (value >= info.min_value && value <= info.max_value, "a loaded value is outside its range");
        values.push_back (value);
    }
    return values;
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The instances read the per-user settings file: a home of the run's own.
    static const TempHome home;
    static ClapPlugin plugin (host()), fresh (host());
    load (plugin, data, size);
    const auto values = valuesOf (plugin);

    std::vector<uint8_t> saved;
    const clap_ostream_t stream { &saved, [] (const clap_ostream_t* s, const void* buffer, uint64_t length) -> int64_t {
                                     auto& out = *static_cast<std::vector<uint8_t>*> (s->ctx);
                                     out.insert (out.end(), static_cast<const uint8_t*> (buffer),
                                                 static_cast<const uint8_t*> (buffer) + length);
                                     return (int64_t) length;
                                 } };
    require (plugin.saveState (stream), "the state could not be saved");
    require (load (fresh, saved.data(), saved.size()), "a saved state does not load");
    require (valuesOf (fresh) == values, "the values did not survive a round trip");
    return 0;
}
