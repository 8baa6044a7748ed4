// The built VST3 module driven through the VST3 interfaces as a host that is not JUCE drives
// it: a component state handed to the component and then to the edit controller, as hosts
// load a preset. Some hosts (Ardour 7.3) hold a lock around that load which their
// restartComponent takes again, so the controller must not call it before the load returns,
// and it must show the loaded values at once, for the host to read them.
#include "processor/StateBlock.h"
#include "tests/common/TempHome.h"
#include "vst3/Vst3Headers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>

using namespace Steinberg;

namespace
{
// The host's handler: it notes the restarts asked for inside a state load.
class RecordingHandler final : public Vst::IComponentHandler
{
public:
    std::atomic<bool> loading { false };
    std::atomic<int32> restartsInsideLoad { 0 };

    tresult PLUGIN_API queryInterface (const TUID interfaceId, void** object) override
    {
        if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, Vst::IComponentHandler::iid))
        {
            *object = static_cast<Vst::IComponentHandler*> (this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        if (loading)
            restartsInsideLoad |= flags;
        return kResultOk;
    }
};

// The module, its component and its edit controller, connected as hosts connect them.
class Vst3Module
{
public:
    Vst3Module()
    {
        if (! library.open (ZOLQJR_VST3_BUNDLE "/Contents/x86_64-linux/ZOLQjr.so"))
            return;
        using Entry = bool (*) (void*);
        if (auto* entry = reinterpret_cast<Entry> (library.getFunction ("ModuleEntry")))
            entered = entry (library.getNativeHandle());
        using GetFactory = IPluginFactory*(PLUGIN_API*) ();
        auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));
        if (! entered || getFactory == nullptr)
            return;
        factory = owned (getFactory());

        for (int32 index = 0; index < factory->countClasses(); ++index)
        {
            PClassInfo info {};
            if (factory->getClassInfo (index, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                component = create<Vst::IComponent> (info.cid);
        }
        TUID controllerClass {};
        if (component == nullptr || component->initialize (nullptr) != kResultOk
            || component->getControllerClassId (controllerClass) != kResultOk)
            return;
        controller = create<Vst::IEditController> (controllerClass);
        if (controller == nullptr || controller->initialize (nullptr) != kResultOk
            || controller->setComponentHandler (&handler) != kResultOk)
            return;

        componentConnection = FUnknownPtr<Vst::IConnectionPoint> (component);
        controllerConnection = FUnknownPtr<Vst::IConnectionPoint> (controller);
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->connect (controllerConnection);
            controllerConnection->connect (componentConnection);
        }
    }

    ~Vst3Module()
    {
        if (componentConnection != nullptr && controllerConnection != nullptr)
        {
            componentConnection->disconnect (controllerConnection);
            controllerConnection->disconnect (componentConnection);
        }
        if (controller != nullptr)
        {
            controller->setComponentHandler (nullptr);
            controller->terminate();
        }
        if (component != nullptr)
            component->terminate();
        componentConnection = nullptr;
        controllerConnection = nullptr;
        controller = nullptr;
        component = nullptr;
        factory = nullptr;
        using Exit = bool (*)();
        if (auto* exit = reinterpret_cast<Exit> (library.getFunction ("ModuleExit")); exit != nullptr && entered)
            exit();
    }

    bool ready() const { return controller != nullptr; }

    // A component state handed to the component, then to the controller, as hosts load one.
    void loadState (const StateBlock::Values& values)
    {
        auto block = StateBlock::write (values);
        const auto stream = [&] { return owned (new MemoryStream (block.data(), (TSize) block.size())); };
        EXPECT_EQ (component->setState (stream()), kResultOk);
        // Some hosts (Ardour 7.3) read the values back only after a kResultOk.
        handler.loading = true;
        EXPECT_EQ (controller->setComponentState (stream()), kResultOk);
        handler.loading = false;
    }

    // The controller's parameters by title, with their normalised values.
    std::map<std::string, double> parameterValues()
    {
        std::map<std::string, double> values;
        for (int32 index = 0; index < controller->getParameterCount(); ++index)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (index, info) == kResultOk)
                values[juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))).toStdString()] = controller->getParamNormalized (info.id);
        }
        return values;
    }

    RecordingHandler handler;

private:
    juce::DynamicLibrary library;
    bool entered = false;
    IPtr<IPluginFactory> factory;
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentConnection, controllerConnection;

    template <typename Interface>
    IPtr<Interface> create (const TUID cid)
    {
        void* made = nullptr;
        if (factory->createInstance (cid, Interface::iid, &made) != kResultOk)
            return {};
        return owned (static_cast<Interface*> (made));
    }
};

const StateBlock::Values loadedValues = { { "Compress", 0.25f }, { "Makeup", 0.75f }, { "Timing", 1.0f }, { "VuMode", 1.0f }, { "Bypass", 0.0f } };
}

TEST (Vst3StateLoad, ControllerCallsNoRestartInsideTheLoadAndShowsTheLoadedValuesAsItReturns)
{
    TempHome home;
    Vst3Module module;
    ASSERT_TRUE (module.ready());

    module.loadState (loadedValues);

    EXPECT_EQ (module.handler.restartsInsideLoad, 0);
    const auto values = module.parameterValues();
    for (const auto& [id, value] : loadedValues)
    {
        ASSERT_EQ (values.count (id), 1u) << id;
        EXPECT_NEAR (values.at (id), value, 1e-6) << id;
    }
}
