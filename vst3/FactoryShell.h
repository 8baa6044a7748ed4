#pragma once

#include "vst3/Vst3Headers.h"

#include <vector>

// JUCE's plug-in factory as the host sees it: the same classes, except that each edit
// controller it makes is handed out inside an EditControllerShell.
class FactoryShell final : public Steinberg::IPluginFactory3
{
public:
    // The module's factory, with a reference for the caller: one while a host holds it, as
    // JUCE's own entry point keeps its factory. makeJuceFactory gives a reference to JUCE's.
    static Steinberg::IPluginFactory* forHost (Steinberg::IPluginFactory*(PLUGIN_API* makeJuceFactory)());

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo (Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo (Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::FIDString cid, Steinberg::FIDString interfaceId, void** object) override;
    Steinberg::tresult PLUGIN_API getClassInfo2 (Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode (Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext (Steinberg::FUnknown* context) override;

private:
    static FactoryShell* instance;

    explicit FactoryShell (Steinberg::IPluginFactory* juceFactory);
    ~FactoryShell();

    Steinberg::IPtr<Steinberg::IPluginFactory> factory;
    Steinberg::FUnknownPtr<Steinberg::IPluginFactory2> factory2;
    Steinberg::FUnknownPtr<Steinberg::IPluginFactory3> factory3;
    std::vector<Steinberg::FUID> controllerClasses;
    std::atomic<Steinberg::uint32> references { 1 };

    bool isControllerClass (Steinberg::FIDString cid) const;

    JUCE_DECLARE_NON_COPYABLE (FactoryShell)
};
