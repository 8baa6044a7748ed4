/*
 * Stands between the host and JUCE's edit controller and forwards nearly every call unchanged.
 * Three paths differ: initialize looks at the host's name, setComponentHandler wraps the host's
 * handler in a DeferringComponentHandler, and setComponentState brackets the load on that wrapper
 * when the name called for it. So initialize has to come before the first state load for the
 * bracket to take effect. The shell counts its own references, and queryInterface hands out its
 * own faces first and leaves unknown interfaces to JUCE's controller.
 */
#include "vst3/EditControllerShell.h"

#include <iterator>

using namespace Steinberg;

// The false makes controller adopt the caller's reference without adding one. The other members
// each query the same object and hold their own reference, or stay null where it lacks the
// interface. juceController must not be null, since the forwarding calls use controller unchecked.
EditControllerShell::EditControllerShell (Vst::IEditController* juceController)
    : controller (juceController, false),
      controller2 (juceController),
      connectionPoint (juceController),
      midiMapping (juceController),
      unitInfo (juceController),
      infoListener (juceController)
{
}

EditControllerShell::~EditControllerShell()
{
    // Dropping the shell's reference would not be enough: someone else may still hold the handler.
    // Detaching releases the host and turns later calls through it into kResultFalse.
    if (handler != nullptr)
        handler->detach();
}

tresult PLUGIN_API EditControllerShell::queryInterface (const TUID interfaceId, void** object)
{
    // Takes the reference and writes the pointer only if the wrapped controller has the interface.
    // With midiMapping null, for example, a request for IMidiMapping gets false here, matches no
    // other line and ends at JUCE's controller below.
    const auto offer = [&] (auto* face, bool available) {
        if (! available)
            return false;
        addRef();
        *object = face;
        return true;
    };
    using namespace FUnknownPrivate;
    // FUnknown is a base of all six interfaces, so a direct cast would be ambiguous. Going through
    // IEditController each time also gives the one fixed FUnknown pointer by which COM-style
    // callers compare objects. The casts matter elsewhere too, as each face sits at its own
    // address within the shell.
    if ((iidEqual (interfaceId, FUnknown::iid) && offer (static_cast<Vst::IEditController*> (this), true))
        || (iidEqual (interfaceId, IPluginBase::iid) && offer (static_cast<Vst::IEditController*> (this), true))
        || (iidEqual (interfaceId, Vst::IEditController::iid) && offer (static_cast<Vst::IEditController*> (this), true))
        || (iidEqual (interfaceId, Vst::IEditController2::iid) && offer (static_cast<Vst::IEditController2*> (this), controller2 != nullptr))
        || (iidEqual (interfaceId, Vst::IConnectionPoint::iid) && offer (static_cast<Vst::IConnectionPoint*> (this), connectionPoint != nullptr))
        || (iidEqual (interfaceId, Vst::IMidiMapping::iid) && offer (static_cast<Vst::IMidiMapping*> (this), midiMapping != nullptr))
        || (iidEqual (interfaceId, Vst::IUnitInfo::iid) && offer (static_cast<Vst::IUnitInfo*> (this), unitInfo != nullptr))
        || (iidEqual (interfaceId, Vst::ChannelContext::IInfoListener::iid)
            && offer (static_cast<Vst::ChannelContext::IInfoListener*> (this), infoListener != nullptr)))
        return kResultOk;

    // JUCE's own interfaces, by which the plug-in's component finds the controller.
    return controller->queryInterface (interfaceId, object);
}

uint32 PLUGIN_API EditControllerShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API EditControllerShell::release()
{
    // The count is kept in a local because the member is gone after delete this. It starts at 1
    // for the creator, so a lone release with no addRef destroys the shell.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API EditControllerShell::initialize (FUnknown* context)
{
    // Zeroed and read for at most its 128 units. The flag stays false if the context offers no
    // IHostApplication or getName fails; a prefix is enough, so a name with a suffix after
    // "Ardour" matches as well.
    Vst::String128 name {};
    if (FUnknownPtr<Vst::IHostApplication> host (context); host != nullptr && host->getName (name) == kResultOk)
        hostLocksAroundStateLoads = juce::String (juce::CharPointer_UTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name)),
                                                  std::size (name))
                                        .startsWith ("Ardour");
    return controller->initialize (context);
}

tresult PLUGIN_API EditControllerShell::terminate()
{
    // Goes first, so that the host's handler is let go before JUCE's controller shuts down.
    setComponentHandler (nullptr);
    return controller->terminate();
}

tresult PLUGIN_API EditControllerShell::setComponentState (IBStream* state)
{
    // A reference of its own keeps begin and end on the same handler even if setComponentHandler
    // replaces the member during the load. Null, in other hosts or without a handler, means a
    // plain load.
    const IPtr<DeferringComponentHandler> loading (hostLocksAroundStateLoads ? handler : nullptr);
    if (loading != nullptr)
        loading->beginStateLoad();
    // No early return may come between begin and end, even when the load fails: the handler's
    // count would stay above 0 and it would hold every later restart.
    const auto result = controller->setComponentState (state);
    if (loading != nullptr)
        loading->endStateLoad();

    // JUCE's controller takes every value from the component, which has the state by now, and
    // then answers with the SDK base class's kNotImplemented. Hosts that read the values back
    // only after a kResultOk (Ardour 7.3) would otherwise wait for the restart instead.
    return result == kNotImplemented ? kResultOk : result;
}

tresult PLUGIN_API EditControllerShell::setComponentHandler (Vst::IComponentHandler* host)
{
    // The old wrapper may outlive this call in other hands, so it is cut off from its host before
    // being replaced.
    if (handler != nullptr)
        handler->detach();
    // The new object already counts one reference, which owned adopts; adding another would keep
    // it from ever being deleted.
    handler = host != nullptr ? owned (new DeferringComponentHandler (*host)) : IPtr<DeferringComponentHandler>();
    return controller->setComponentHandler (handler);
}

// Everything else is JUCE's.
tresult PLUGIN_API EditControllerShell::setState (IBStream* state) { return controller->setState (state); }
tresult PLUGIN_API EditControllerShell::getState (IBStream* state) { return controller->getState (state); }
int32 PLUGIN_API EditControllerShell::getParameterCount() { return controller->getParameterCount(); }

tresult PLUGIN_API EditControllerShell::getParameterInfo (int32 index, Vst::ParameterInfo& info)
{
    return controller->getParameterInfo (index, info);
}

tresult PLUGIN_API EditControllerShell::getParamStringByValue (Vst::ParamID id, Vst::ParamValue normalised, Vst::String128 text)
{
    return controller->getParamStringByValue (id, normalised, text);
}

tresult PLUGIN_API EditControllerShell::getParamValueByString (Vst::ParamID id, Vst::TChar* text, Vst::ParamValue& normalised)
{
    return controller->getParamValueByString (id, text, normalised);
}

Vst::ParamValue PLUGIN_API EditControllerShell::normalizedParamToPlain (Vst::ParamID id, Vst::ParamValue normalised)
{
    return controller->normalizedParamToPlain (id, normalised);
}

Vst::ParamValue PLUGIN_API EditControllerShell::plainParamToNormalized (Vst::ParamID id, Vst::ParamValue plain)
{
    return controller->plainParamToNormalized (id, plain);
}

Vst::ParamValue PLUGIN_API EditControllerShell::getParamNormalized (Vst::ParamID id) { return controller->getParamNormalized (id); }

tresult PLUGIN_API EditControllerShell::setParamNormalized (Vst::ParamID id, Vst::ParamValue value)
{
    return controller->setParamNormalized (id, value);
}

// The view is JUCE's own and is passed on unwrapped; the shell keeps no pointer to it.
IPlugView* PLUGIN_API EditControllerShell::createView (FIDString name) { return controller->createView (name); }

// controller2 needs no check for callers who got this face from queryInterface, which offers it
// only when the pointer is set. The same holds for connectionPoint, midiMapping, unitInfo and
// infoListener below.
tresult PLUGIN_API EditControllerShell::setKnobMode (Vst::KnobMode mode) { return controller2->setKnobMode (mode); }
tresult PLUGIN_API EditControllerShell::openHelp (TBool onlyCheck) { return controller2->openHelp (onlyCheck); }
tresult PLUGIN_API EditControllerShell::openAboutBox (TBool onlyCheck) { return controller2->openAboutBox (onlyCheck); }

tresult PLUGIN_API EditControllerShell::connect (Vst::IConnectionPoint* other) { return connectionPoint->connect (other); }
tresult PLUGIN_API EditControllerShell::disconnect (Vst::IConnectionPoint* other) { return connectionPoint->disconnect (other); }
tresult PLUGIN_API EditControllerShell::notify (Vst::IMessage* message) { return connectionPoint->notify (message); }

tresult PLUGIN_API EditControllerShell::getMidiControllerAssignment (int32 busIndex, int16 channel, Vst::CtrlNumber number,
                                                                     Vst::ParamID& id)
{
    return midiMapping->getMidiControllerAssignment (busIndex, channel, number, id);
}

int32 PLUGIN_API EditControllerShell::getUnitCount() { return unitInfo->getUnitCount(); }
tresult PLUGIN_API EditControllerShell::getUnitInfo (int32 index, Vst::UnitInfo& info) { return unitInfo->getUnitInfo (index, info); }
int32 PLUGIN_API EditControllerShell::getProgramListCount() { return unitInfo->getProgramListCount(); }

tresult PLUGIN_API EditControllerShell::getProgramListInfo (int32 index, Vst::ProgramListInfo& info)
{
    return unitInfo->getProgramListInfo (index, info);
}

tresult PLUGIN_API EditControllerShell::getProgramName (Vst::ProgramListID list, int32 index, Vst::String128 name)
{
    return unitInfo->getProgramName (list, index, name);
}

tresult PLUGIN_API EditControllerShell::getProgramInfo (Vst::ProgramListID list, int32 index, Vst::CString attribute,
                                                        Vst::String128 value)
{
    return unitInfo->getProgramInfo (list, index, attribute, value);
}

tresult PLUGIN_API EditControllerShell::hasProgramPitchNames (Vst::ProgramListID list, int32 index)
{
    return unitInfo->hasProgramPitchNames (list, index);
}

tresult PLUGIN_API EditControllerShell::getProgramPitchName (Vst::ProgramListID list, int32 index, int16 pitch, Vst::String128 name)
{
    return unitInfo->getProgramPitchName (list, index, pitch, name);
}

Vst::UnitID PLUGIN_API EditControllerShell::getSelectedUnit() { return unitInfo->getSelectedUnit(); }
tresult PLUGIN_API EditControllerShell::selectUnit (Vst::UnitID id) { return unitInfo->selectUnit (id); }

tresult PLUGIN_API EditControllerShell::getUnitByBus (Vst::MediaType type, Vst::BusDirection direction, int32 busIndex,
                                                      int32 channel, Vst::UnitID& unit)
{
    return unitInfo->getUnitByBus (type, direction, busIndex, channel, unit);
}

tresult PLUGIN_API EditControllerShell::setUnitProgramData (int32 listOrUnit, int32 index, IBStream* data)
{
    return unitInfo->setUnitProgramData (listOrUnit, index, data);
}

tresult PLUGIN_API EditControllerShell::setChannelContextInfos (Vst::IAttributeList* list)
{
    return infoListener->setChannelContextInfos (list);
}
