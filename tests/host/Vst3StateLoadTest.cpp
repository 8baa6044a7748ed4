// The built VST3 module driven through the VST3 interfaces as a host that is not JUCE drives
// it: a component state handed to the component and then to the edit controller, as hosts
// load a preset. Ardour holds a lock around that load which its restartComponent takes again
// (7.3 then waits for ever), so the controller must not call it before the load returns; other
// hosts get the restart at once, as JUCE's controller asks for it. Either way the load answers
// that it is done, and the controller shows the loaded values at once, for the host to read.
#include "processor/StateBlock.h"
#include "tests/common/TempHome.h"
#include "vst3/Vst3Headers.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The host's application, by the name it gives the plug-in.
class HostApplication final : public Vst::IHostApplication
{
public:
    explicit HostApplication (const char* hostName) : name (hostName) {}

    tresult PLUGIN_API queryInterface (const TUID interfaceId, void** object) override
    {
        if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, Vst::IHostApplication::iid))
        {
            *object = static_cast<Vst::IHostApplication*> (this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getName (Vst::String128 result) override
    {
        const juce::String text (name);
        const auto utf16 = text.toUTF16();
        std::memcpy (result, utf16.getAddress(), std::min<size_t> (utf16.sizeInBytes(), sizeof (Vst::String128)));
        return kResultOk;
    }
    tresult PLUGIN_API createInstance (TUID, TUID, void** object) override
    {
        *object = nullptr;
        return kNotImplemented;
    }

private:
    const char* name;
};

// The module, its component and its edit controller, connected as hosts connect them.
class Vst3Module
{
public:
    explicit Vst3Module (const char* hostName) : host (hostName)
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
        if (component == nullptr || component->initialize (&host) != kResultOk
            || component->getControllerClassId (controllerClass) != kResultOk)
            return;
        controller = create<Vst::IEditController> (controllerClass);
        if (controller == nullptr || controller->initialize (&host) != kResultOk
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
    HostApplication host;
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

struct Case
{
    const char* testName;
    const char* hostName;
    Steinberg::int32 restartsInsideLoad;
};

void PrintTo (const Case& c, std::ostream* stream)
{
    *stream << c.testName;
}

class Vst3StateLoad : public testing::TestWithParam<Case>
{
protected:
    TempHome home;
};
}

TEST_P (Vst3StateLoad, RestartInsideTheLoadOnlyWhereTheHostBearsItAndTheValuesShowAtOnce)
{
    Vst3Module module (GetParam().hostName);
    ASSERT_TRUE (module.ready());

    module.loadState (loadedValues);

    EXPECT_EQ (module.handler.restartsInsideLoad, GetParam().restartsInsideLoad);
    const auto values = module.parameterValues();
    for (const auto& [id, value] : loadedValues)
    {
        ASSERT_EQ (values.count (id), 1u) << id;
        EXPECT_NEAR (values.at (id), value, 1e-6) << id;
    }
}

INSTANTIATE_TEST_SUITE_P (Hosts, Vst3StateLoad,
                          testing::Values (Case { "Ardour", "Ardour", 0 },
                                           Case { "OtherHosts", "Another host", Vst::kParamValuesChanged }),
                          [] (const testing::TestParamInfo<Case>& info) { return std::string (info.param.testName); });
