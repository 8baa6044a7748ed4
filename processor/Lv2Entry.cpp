// The LV2 entry points. They hand everything to JUCE's wrapper (its entry points are renamed
// at build time) and add what it lacks: the host learns every parameter's value after
// instantiation, after every state restore and whenever it asks (Lv2ParameterReport).

#include "processor/CreatedProcessor.h"
#include "processor/Lv2ParameterReport.h"

#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <cstring>
#include <memory>
#include <vector>

extern "C" const LV2_Descriptor* juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* juce_lv2ui_descriptor (uint32_t index);

namespace
{
// What the host holds as the plug-in's handle.
struct Instance
{
    // The wrapped instance's own handle. Calls forwarded to JUCE must pass this one, not the
    // Instance that the host holds.
    LV2_Handle juceInstance;
    uint32_t controlPort;
    std::unique_ptr<Lv2ParameterReport> report;
    // The buffer the host last connected to the control port; while it is null, run reads no
    // requests.
    const LV2_Atom_Sequence* control = nullptr;
};

const LV2_Descriptor& juceDescriptor() { return *juce_lv2_descriptor (0); }

// Asks JUCE's descriptor directly. Going through extensionData below would return this namespace's
// save and restore, which would then call themselves without end.
const LV2_State_Interface& juceState()
{
    return *static_cast<const LV2_State_Interface*> (juceDescriptor().extension_data (LV2_STATE__interface));
}

Instance& instanceOf (LV2_Handle handle) { return *static_cast<Instance*> (handle); }

// Walks the null-terminated feature list; a null list counts as empty. A null result means either
// that the feature is absent or that its data is null.
const void* findFeature (const LV2_Feature* const* features, const char* uri)
{
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, uri) == 0)
            return (*feature)->data;
    return nullptr;
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath,
                        const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*> (findFeature (features, LV2_URID__map));
    // Has to exist before JUCE's instantiate runs, because createPluginFilter reports the new
    // processor to the watcher current on this thread at that moment.
    const CreatedProcessor created;
    auto* juceInstance = juceDescriptor().instantiate (&juceDescriptor(), sampleRate, bundlePath, features);

    // The report needs both the URID map and the processor, so instantiation fails without either.
    // A JUCE instance that was already made is cleaned up first, or it would leak.
    if (juceInstance == nullptr || map == nullptr || created.get() == nullptr)
    {
        if (juceInstance != nullptr)
            juceDescriptor().cleanup (juceInstance);
        return nullptr;
    }

    // JUCE numbers the ports: audio inputs, audio outputs, then the control input.
    auto& processor = *created.get();
    // With two inputs and two outputs the audio ports are 0 to 3, so the control input is port 4.
    const auto controlPort = (uint32_t) (processor.getTotalNumInputChannels() + processor.getTotalNumOutputChannels());
    auto* instance = new Instance { juceInstance, controlPort, std::make_unique<Lv2ParameterReport> (processor, *map) };
    instance->report->reportAll();
    return instance;
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    auto& instance = instanceOf (handle);
    // The pointer is only noted here for run; JUCE is still given every port, the control input
    // included.
    if (port == instance.controlPort)
        instance.control = static_cast<const LV2_Atom_Sequence*> (data);
    juceDescriptor().connect_port (instance.juceInstance, port, data);
}

void activate (LV2_Handle handle) { juceDescriptor().activate (instanceOf (handle).juceInstance); }

void run (LV2_Handle handle, uint32_t sampleCount)
{
    auto& instance = instanceOf (handle);
    // Requests are read before JUCE's run, so that the values they ask for go out at the end of
    // this run and not of the next.
    if (instance.control != nullptr)
        instance.report->readRequests (*instance.control);
    juceDescriptor().run (instance.juceInstance, sampleCount);
}

void deactivate (LV2_Handle handle) { juceDescriptor().deactivate (instanceOf (handle).juceInstance); }

void cleanup (LV2_Handle handle)
{
    std::unique_ptr<Instance> instance (&instanceOf (handle));
    // The report goes first: it refers to the processor and its parameters, which belong to the
    // JUCE instance cleaned up next. The Instance itself is freed on return.
    instance->report.reset();
    juceDescriptor().cleanup (instance->juceInstance);
}

LV2_State_Status save (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                       uint32_t flags, const LV2_Feature* const* features)
{
    return juceState().save (instanceOf (handle).juceInstance, store, state, flags, features);
}

LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                          uint32_t flags, const LV2_Feature* const* features)
{
    auto& instance = instanceOf (handle);
    const auto status = juceState().restore (instance.juceInstance, retrieve, state, flags, features);
    // Comes after JUCE's restore so that the restored values are the ones reported, and happens
    // whatever status JUCE returned.
    instance.report->reportAll();
    return status;
}

const void* extensionData (const char* uri)
{
    // Stands in for JUCE's state interface because the host passes an Instance as the handle,
    // which save and restore must first turn into JUCE's. Other URIs go straight to JUCE.
    static const LV2_State_Interface state { save, restore };

    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &state;
    return juceDescriptor().extension_data (uri);
}

// JUCE's window reaches its plug-in through the instance-access feature: give it JUCE's handle.
LV2UI_Handle instantiateUi (const LV2UI_Descriptor*, const char* pluginUri, const char* bundlePath,
                            LV2UI_Write_Function writeFunction, LV2UI_Controller controller,
                            LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // The host's features are const, so they are copied and only the copied instance-access entry
    // is changed.
    std::vector<LV2_Feature> copies;
    for (auto* const* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        copies.push_back (**feature);

    for (auto& feature : copies)
        if (std::strcmp (feature.URI, LV2_INSTANCE_ACCESS_URI) == 0 && feature.data != nullptr)
            feature.data = instanceOf (feature.data).juceInstance;

    // Addresses are taken only once copies has stopped growing, since a push_back can move its
    // elements. The closing null marks the end of the list, as LV2 requires.
    std::vector<const LV2_Feature*> pointers;
    for (const auto& feature : copies)
        pointers.push_back (&feature);
    pointers.push_back (nullptr);

    const auto& juceUi = *juce_lv2ui_descriptor (0);
    return juceUi.instantiate (&juceUi, pluginUri, bundlePath, writeFunction, controller, widget, pointers.data());
}
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    // Static because the host keeps using the pointer after this call returns.
    static const LV2_Descriptor descriptor { juceDescriptor().URI, instantiate, connectPort, activate,
                                             run, deactivate, cleanup, extensionData };
    return &descriptor;
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    if (index != 0)
        return nullptr;

    // Only instantiate is replaced. The other UI functions can stay JUCE's because instantiateUi
    // returns JUCE's own UI handle, not a wrapped one.
    static const LV2UI_Descriptor descriptor = [] {
        auto copy = *juce_lv2ui_descriptor (0);
        copy.instantiate = instantiateUi;
        return copy;
    }();
    return &descriptor;
}
