#include "vst3/DeferringComponentHandler.h"

#include <juce_events/juce_events.h>

using namespace Steinberg;

DeferringComponentHandler::DeferringComponentHandler (Vst::IComponentHandler& hostHandler)
    : host (&hostHandler)
{
    hostHandler.addRef();
}

DeferringComponentHandler::~DeferringComponentHandler()
{
    detach();
}

tresult PLUGIN_API DeferringComponentHandler::queryInterface (const TUID interfaceId, void** object)
{
    if (FUnknownPrivate::iidEqual (interfaceId, FUnknown::iid) || FUnknownPrivate::iidEqual (interfaceId, Vst::IComponentHandler::iid))
    {
        addRef();
        *object = static_cast<Vst::IComponentHandler*> (this);
        return kResultOk;
    }

    // The host's other handler interfaces (IComponentHandler2 and later) are its own.
    if (auto* target = host.load())
        return target->queryInterface (interfaceId, object);

    *object = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API DeferringComponentHandler::addRef()
{
    return ++references;
}

uint32 PLUGIN_API DeferringComponentHandler::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API DeferringComponentHandler::beginEdit (Vst::ParamID id)
{
    auto* target = host.load();
    return target != nullptr ? target->beginEdit (id) : kResultFalse;
}

tresult PLUGIN_API DeferringComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue value)
{
    auto* target = host.load();
    return target != nullptr ? target->performEdit (id, value) : kResultFalse;
}

tresult PLUGIN_API DeferringComponentHandler::endEdit (Vst::ParamID id)
{
    auto* target = host.load();
    return target != nullptr ? target->endEdit (id) : kResultFalse;
}

tresult PLUGIN_API DeferringComponentHandler::restartComponent (int32 flags)
{
    if (loadsUnderWay.load() > 0)
    {
        heldFlags.fetch_or (flags);
        return kResultOk;
    }

    auto* target = host.load();
    return target != nullptr ? target->restartComponent (flags) : kResultFalse;
}

void DeferringComponentHandler::beginStateLoad()
{
    ++loadsUnderWay;
}

void DeferringComponentHandler::endStateLoad()
{
    if (--loadsUnderWay > 0 || heldFlags.load() == 0)
        return;

    // The host's thread is JUCE's message thread once the host has lent the plug-in its run
    // loop (and always on Windows). Before that JUCE runs a message thread of its own, from
    // which the host must not be called (JUCE's own host then uses a plug-in it has deleted):
    // the restart is dropped, and the host reads the values of the state it has just loaded
    // (Ardour does once the load answers kResultOk).
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        heldFlags = 0;
        return;
    }

    // The call keeps the handler alive until it has run.
    addRef();
    juce::MessageManager::callAsync ([this] {
        passOnHeldRestarts();
        release();
    });
}

void DeferringComponentHandler::passOnHeldRestarts()
{
    const std::lock_guard<std::mutex> lock (hostLock);
    const auto flags = heldFlags.exchange (0);
    if (auto* target = host.load(); target != nullptr && flags != 0)
        target->restartComponent (flags);
}

void DeferringComponentHandler::detach()
{
    const std::lock_guard<std::mutex> lock (hostLock);
    if (auto* target = host.exchange (nullptr))
        target->release();
}
