#pragma once

#include "vst3/Vst3Headers.h"

#include <atomic>
#include <mutex>

// The host's component handler as JUCE's edit controller sees it. During a state load marked
// on it, the restarts asked for are held and passed on afterwards, on the host's thread: JUCE
// 7.0.5 asks for one inside setComponentState, and a host may hold a lock around the state load
// that its restartComponent takes again (Ardour 7.3 does, and then waits for ever).
// Everything else goes straight to the host.
class DeferringComponentHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    explicit DeferringComponentHandler (Steinberg::Vst::IComponentHandler& host);
    ~DeferringComponentHandler();

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    // Around a state load on the host's thread: restarts asked for in between are held, and
    // the end posts them to that thread's message loop where it is JUCE's.
    void beginStateLoad();
    void endStateLoad();

    // The host has let go of the handler: nothing reaches it any more, held restarts included.
    void detach();

private:
    // The host, or nullptr once detached; the lock keeps a held restart from reaching a host
    // that is detaching.
    std::mutex hostLock;
    std::atomic<Steinberg::Vst::IComponentHandler*> host;

    std::atomic<int> loadsUnderWay { 0 };
    std::atomic<Steinberg::int32> heldFlags { 0 };
    std::atomic<Steinberg::uint32> references { 1 };

    void passOnHeldRestarts();

    JUCE_DECLARE_NON_COPYABLE (DeferringComponentHandler)
};
