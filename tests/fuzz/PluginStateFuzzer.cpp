// Feeds arbitrary bytes to setStateInformation, as a damaged project or preset would. Whatever
// the bytes, every parameter must afterwards hold a legal value of its range, and the state
// written then must read back into a fresh instance unchanged.

#include "processor/Processor.h"
#include "tests/common/TempHome.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace
{
void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "plug-in state fuzzer: %s\n", what);
        std::abort();
    }
}

// A legal float is finite, inside the range and exactly where the range's own snapping puts
// it; the tolerance of the grid check allows for the float rounding of start + k * 0.1.
void requireLegal (const juce::AudioParameterFloat& parameter)
{
    const auto value = parameter.get();
    const auto& range = parameter.range;
    require (std::isfinite (value), "float parameter is not finite");
    require (value >= range.start && value <= range.end, "float parameter is outside its range");
    require (range.snapToLegalValue (value) == value, "float parameter is off its grid");
    const auto steps = (double) value * 10.0;
    require (std::abs (steps - std::round (steps)) < 1.0e-3, "float parameter is not on the 0.1 grid");
}

void requireLegal (const juce::AudioParameterChoice& parameter)
{
    require (parameter.getIndex() >= 0 && parameter.getIndex() < parameter.choices.size(),
             "choice parameter holds no valid index");
}

void requireLegal (const juce::AudioParameterBool& parameter)
{
    const auto normalised = static_cast<const juce::AudioProcessorParameter&> (parameter).getValue();
    require (normalised == 0.0f || normalised == 1.0f, "boolean parameter is neither off nor on");
}

void requireAllLegal (const Processor& p)
{
    requireLegal (*p.compressParam);
    requireLegal (*p.makeupParam);
    requireLegal (*p.timingParam);
    requireLegal (*p.vuModeParam);
    requireLegal (*p.bypassParam);
}

void requireSameValues (const Processor& a, const Processor& b)
{
    require (a.compressParam->get() == b.compressParam->get(), "Compress did not survive a round trip");
    require (a.makeupParam->get() == b.makeupParam->get(), "Makeup did not survive a round trip");
    require (a.timingParam->getIndex() == b.timingParam->getIndex(), "Timing did not survive a round trip");
    require (a.vuModeParam->getIndex() == b.vuModeParam->getIndex(), "VuMode did not survive a round trip");
    require (a.bypassParam->get() == b.bypassParam->get(), "Bypass did not survive a round trip");
}

// The processor reads the per-user settings file, so the whole run gets a private home.
std::unique_ptr<TempHome> home;
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceInitialiser;
}

// libFuzzer's entry points.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    home = std::make_unique<TempHome>();
    juceInitialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    std::atexit ([] {
        juceInitialiser.reset();
        home.reset();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    Processor restored;
    restored.setStateInformation (data, (int) size);
    requireAllLegal (restored);

    juce::MemoryBlock written;
    restored.getStateInformation (written);
    const auto document = juce::AudioProcessor::getXmlFromBinary (written.getData(), (int) written.getSize());
    require (document != nullptr, "the state written after a restore does not parse");

    Processor reloaded;
    reloaded.setStateInformation (written.getData(), (int) written.getSize());
    requireSameValues (restored, reloaded);
    return 0;
}
