#pragma once

#include "vst3/DeferringComponentHandler.h"

// JUCE's edit controller as the host sees it: every call goes on to JUCE's, except that the
// host's component handler reaches JUCE's controller through a DeferringComponentHandler, a
// component state load in a host that locks around it holds that handler's restarts until it
// is done, and the load answers that it is done. Interfaces the host does not use (JUCE's own,
// among the plug-in's parts) are JUCE's controller's.
class EditControllerShell final : public Steinberg::Vst::IEditController,
                                  public Steinberg::Vst::IEditController2,
                                  public Steinberg::Vst::IConnectionPoint,
                                  public Steinberg::Vst::IMidiMapping,
                                  public Steinberg::Vst::IUnitInfo,
                                  public Steinberg::Vst::ChannelContext::IInfoListener
{
public:
    // Takes over the reference to JUCE's controller.
    explicit EditControllerShell (Steinberg::Vst::IEditController* juceController);
    ~EditControllerShell();

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID interfaceId, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo (Steinberg::int32 index, Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalised,
                                                         Steinberg::Vst::String128 text) override;
    Steinberg::tresult PLUGIN_API getParamValueByString (Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* text,
                                                         Steinberg::Vst::ParamValue& normalised) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue normalised) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue plain) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler (Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* PLUGIN_API createView (Steinberg::FIDString name) override;

    // IEditController2
    Steinberg::tresult PLUGIN_API setKnobMode (Steinberg::Vst::KnobMode mode) override;
    Steinberg::tresult PLUGIN_API openHelp (Steinberg::TBool onlyCheck) override;
    Steinberg::tresult PLUGIN_API openAboutBox (Steinberg::TBool onlyCheck) override;

    // IConnectionPoint
    Steinberg::tresult PLUGIN_API connect (Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect (Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify (Steinberg::Vst::IMessage* message) override;

    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment (Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                               Steinberg::Vst::CtrlNumber controller,
                                                               Steinberg::Vst::ParamID& id) override;

    // IUnitInfo
    Steinberg::int32 PLUGIN_API getUnitCount() override;
    Steinberg::tresult PLUGIN_API getUnitInfo (Steinberg::int32 index, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 PLUGIN_API getProgramListCount() override;
    Steinberg::tresult PLUGIN_API getProgramListInfo (Steinberg::int32 index, Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult PLUGIN_API getProgramName (Steinberg::Vst::ProgramListID list, Steinberg::int32 index,
                                                  Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API getProgramInfo (Steinberg::Vst::ProgramListID list, Steinberg::int32 index,
                                                  Steinberg::Vst::CString attribute, Steinberg::Vst::String128 value) override;
    Steinberg::tresult PLUGIN_API hasProgramPitchNames (Steinberg::Vst::ProgramListID list, Steinberg::int32 index) override;
    Steinberg::tresult PLUGIN_API getProgramPitchName (Steinberg::Vst::ProgramListID list, Steinberg::int32 index,
                                                       Steinberg::int16 pitch, Steinberg::Vst::String128 name) override;
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override;
    Steinberg::tresult PLUGIN_API selectUnit (Steinberg::Vst::UnitID id) override;
    Steinberg::tresult PLUGIN_API getUnitByBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction,
                                                Steinberg::int32 busIndex, Steinberg::int32 channel,
                                                Steinberg::Vst::UnitID& unit) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData (Steinberg::int32 listOrUnit, Steinberg::int32 index,
                                                      Steinberg::IBStream* data) override;

    // IInfoListener
    Steinberg::tresult PLUGIN_API setChannelContextInfos (Steinberg::Vst::IAttributeList* list) override;

private:
    // JUCE's controller, one pointer for each interface passed on (all of them JUCE's).
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::FUnknownPtr<Steinberg::Vst::IEditController2> controller2;
    Steinberg::FUnknownPtr<Steinberg::Vst::IConnectionPoint> connectionPoint;
    Steinberg::FUnknownPtr<Steinberg::Vst::IMidiMapping> midiMapping;
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> unitInfo;
    Steinberg::FUnknownPtr<Steinberg::Vst::ChannelContext::IInfoListener> infoListener;

    // What JUCE's controller holds as the host's handler; nullptr while the host gave none.
    Steinberg::IPtr<DeferringComponentHandler> handler;

    // Ardour holds the plug-in's process lock around a preset load and takes it again in its
    // restartComponent (7.3, which Debian 12 ships, then waits for ever): its restarts are held
    // during state loads. Other hosts get them at once, as JUCE asks for them; some (JUCE's own
    // host loading a preset file) read the loaded values back only then.
    bool hostLocksAroundStateLoads = false;

    std::atomic<Steinberg::uint32> references { 1 };

    JUCE_DECLARE_NON_COPYABLE (EditControllerShell)
};
