// The LV2 entry point: the stereo and the mono plug-in, and the state interface that reads the
// state block earlier versions saved.

#include "lv2/Lv2Features.h"
#include "lv2/Lv2Plugin.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// What the host holds as the plug-in's handle.
struct Instance
{
    Lv2Plugin plugin;
    // Both stay 0, which is no valid URID, when the host offers no URID map; save and restore then
    // do nothing.
    LV2_URID stateKey = 0, stringType = 0;
};

Instance& instanceOf (LV2_Handle handle) { return *static_cast<Instance*> (handle); }

void logError (const LV2_Feature* const* features, const char* message)
{
    const auto* log = static_cast<const LV2_Log_Log*> (findLv2Feature (features, LV2_LOG__log));
    const auto* map = static_cast<const LV2_URID_Map*> (findLv2Feature (features, LV2_URID__map));
    // The log needs a mapped message type, so without either feature the message is dropped.
    if (log != nullptr && map != nullptr)
        log->printf (log->handle, map->map (map->handle, LV2_LOG__Error), "ZOLQjr: %s\n", message);
}

LV2_Handle instantiate (const LV2_Descriptor* descriptor, double sampleRate, const char*, const LV2_Feature* const* features)
{
    // Checked before anything is built, since the constructor already designs the meters for this
    // rate. NaN would pass both comparisons, so isfinite comes first.
    if (! std::isfinite (sampleRate) || sampleRate < 1000.0 || sampleRate > 1.0e6)
    {
        logError (features, "the host's sample rate is not one the compressor can run at");
        return nullptr;
    }

    // Both descriptors share this function, so the URI tells which plug-in is wanted.
    const auto numChannels = std::strcmp (descriptor->URI, Lv2Ports::monoUri) == 0 ? 1u : 2u;
    // A failed allocation gives null here instead of an exception passing through the host's C
    // code. The plug-in is built in place, as its atomics can be neither copied nor moved.
    auto* instance = new (std::nothrow) Instance { Lv2Plugin (numChannels, sampleRate) };
    if (instance == nullptr)
        return nullptr;

    // Without URID map, the plug-in runs without state: the host keeps its values in the ports.
    if (const auto* map = static_cast<const LV2_URID_Map*> (findLv2Feature (features, LV2_URID__map)))
    {
        instance->stateKey = map->map (map->handle, Lv2Ports::legacyStateUri);
        instance->stringType = map->map (map->handle, LV2_ATOM__String);
    }
    return instance;
}

void connectPort (LV2_Handle handle, uint32_t port, void* data) { instanceOf (handle).plugin.connect (port, data); }
void activate (LV2_Handle handle) { instanceOf (handle).plugin.activate(); }
void run (LV2_Handle handle, uint32_t sampleCount) { instanceOf (handle).plugin.run (sampleCount); }
void deactivate (LV2_Handle) {}
void cleanup (LV2_Handle handle) { delete &instanceOf (handle); }

// Stores nothing when no restored values are held, because the host saves the ports' values
// itself.
LV2_State_Status save (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                       const LV2_Feature* const*)
{
    auto& instance = instanceOf (handle);
    const auto block = instance.plugin.saveState();
    if (block.empty() || instance.stateKey == 0)
        return LV2_STATE_SUCCESS;

    const auto text = StateBlock::toText (block);
    // The size counts the closing zero, as an LV2 string's does. The flags say that the value
    // holds no pointers and reads the same on another machine.
    return store (state, instance.stateKey, text.c_str(), text.size() + 1, instance.stringType,
                  LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// A state without this key is normal and leaves the current values alone. So does text that does
// not decode, which also counts as success; only a value of another type is reported as an error.
LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t,
                          const LV2_Feature* const*)
{
    auto& instance = instanceOf (handle);
    if (instance.stateKey == 0)
        return LV2_STATE_SUCCESS;

    std::size_t size = 0;
    uint32_t type = 0, flags = 0;
    const auto* text = static_cast<const char*> (retrieve (state, instance.stateKey, &size, &type, &flags));
    if (text == nullptr)
        return LV2_STATE_SUCCESS;
    if (type != instance.stringType)
        return LV2_STATE_ERR_BAD_TYPE;

    std::vector<uint8_t> block;
    if (StateBlock::fromText (text, size, block))
        instance.plugin.restoreState (block);
    return LV2_STATE_SUCCESS;
}

const void* extensionData (const char* uri)
{
    // Static, because the host keeps the pointer after the call.
    static const LV2_State_Interface state { save, restore };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    // The host asks for index 0, 1 and so on until it gets null: 0 is stereo, 1 is mono.
    static const LV2_Descriptor descriptors[] = {
        { Lv2Ports::stereoUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData },
        { Lv2Ports::monoUri, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData },
    };
    return index < std::size (descriptors) ? &descriptors[index] : nullptr;
}
