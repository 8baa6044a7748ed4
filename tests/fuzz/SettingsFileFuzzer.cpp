// Writes arbitrary bytes as the per-user settings file, as a hand edit, a broken disk or another
// program might leave it, and reads it back: the reader must never fail and must always give a
// finite knob sensitivity inside its range, and the window size's reader must never fail either.

#include "settings/SettingsFile.h"
#include "tests/common/TempHome.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
std::unique_ptr<TempHome> home;
}

// libFuzzer's entry points.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    home = std::make_unique<TempHome>();
    getSettingsFile().getParentDirectory().createDirectory();
    std::atexit ([] { home.reset(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = getSettingsFile();
    if (! file.replaceWithData (data, size))
        std::abort();

    const auto settings = readGlobalSettings (file);
    const auto sensitivity = settings.knobSensitivity;
    if (! (std::isfinite (sensitivity) && sensitivity >= 0.3f && sensitivity <= 1.8f))
    {
        std::fprintf (stderr, "settings file fuzzer: knob sensitivity %g is out of range\n", (double) sensitivity);
        std::abort();
    }

    // The window size is read from a child element of the same document.
    readWindowSize (file);
    return 0;
}
