/*
 * Links the window's shadow processor to the plug-in's ports in both directions. Host events set
 * the shadow's parameters quietly and update its meter readings. User edits arrive through the
 * processor listener, are matched to a port by portOf(), read in port units by portValue() and
 * sent with write(). Gestures mark a port as grabbed, which makes portEvent() ignore the host's
 * values for it until the gesture ends.
 */
#include "lv2/ui/PortBridge.h"

#include "processor/ParameterTable.h"

#include <cmath>

namespace
{
// Sets a parameter without notifying anyone: the bridge's own listener would write it back.
// The window's controls follow by polling their parameters.
void setQuietly (juce::RangedAudioParameter& parameter, float plainValue)
{
    parameter.setValue (parameter.convertTo0to1 (plainValue));
}
} // namespace

PortBridge::PortBridge (Processor& shadowToBind, LV2UI_Write_Function write, LV2UI_Controller controllerToUse,
                        const LV2UI_Touch* touchFeature)
    : shadow (shadowToBind), writeFunction (write), controller (controllerToUse), touch (touchFeature)
{
    shadow.addListener (this);
}

PortBridge::~PortBridge()
{
    // The shadow outlives the bridge in Lv2Ui, so a listener left registered would dangle.
    shadow.removeListener (this);
}

void PortBridge::portEvent (uint32_t port, float value)
{
    // The range check has to come first, because it guards the index into grabbed.
    if (port >= Lv2Ports::numControlPorts || std::isnan (value) || grabbed[port])
        return;

    using namespace ParameterTable;
    switch (port)
    {
        case Lv2Ports::compress:
            setQuietly (*shadow.compressParam, compress.legalValue (value));
            break;
        case Lv2Ports::makeup:
            setQuietly (*shadow.makeupParam, makeup.legalValue (value));
            break;
        case Lv2Ports::timing:
            setQuietly (*shadow.timingParam, (float) choiceIndex (value, numTimingChoices, defaultTimingChoice));
            break;
        case Lv2Ports::meterMode:
        {
            const auto mode = choiceIndex (value, numVuModeChoices, 0);
            setQuietly (*shadow.vuModeParam, (float) mode);
            // A quiet change reaches no listener, so the mode that
            // audioProcessorParameterChanged() sets for user edits is set here by hand.
            shadow.vuMode = mode;
            break;
        }
        case Lv2Ports::enabled:
            // The port says whether the unit processes, the parameter whether it is bypassed: 0 on
            // the port sets Bypass to 1.
            setQuietly (*shadow.bypassParam, value < 0.5f ? 1.0f : 0.0f);
            break;
        // The meter ports' events are the window's blocks: they stop when the host stops running
        // the plug-in, and the needle then falls back to rest. Their length is not known.
        case Lv2Ports::gainReduction:
            // The reading falls as the reduction grows: 20 dB gives a tenth of the resting
            // reading. It is stored before the block count rises, so a reader that acquires the
            // new count also sees it.
            shadow.grMeterValue = Lv2Ports::gainReductionReading (value);
            shadow.blocksFinished.fetch_add (1, std::memory_order_release);
            break;
        case Lv2Ports::outputLevel:
            // 0 dB gives a reading of 1. The port's minimum of -40 dB gives 0 and not 0.01, so
            // silence reads as no level at all.
            shadow.vuMeterValue = Lv2Ports::outputLevelReading (value);
            shadow.blocksFinished.fetch_add (1, std::memory_order_release);
            break;
        default:
            // The meter setting is the user's, kept in the settings file: the window writes it.
            break;
    }
}

void PortBridge::writeMeterSetting()
{
    const bool slow = shadow.grMeterToVU.load();
    // The optional is empty at first and then equals neither value, so the first call always
    // writes; later calls write only after a change.
    if (writtenMeterSetting == slow)
        return;

    writtenMeterSetting = slow;
    write (Lv2Ports::slowGainReductionMeter, slow ? 1.0f : 0.0f);
}

std::optional<uint32_t> PortBridge::portOf (int parameterIndex) const
{
    const auto& parameters = shadow.getParameters();
    if (parameterIndex < 0 || parameterIndex >= parameters.size())
        return std::nullopt;

    // Parameters are matched by address, so their order in the processor does not matter. One
    // without a port gives no value, and the callers then do nothing.
    const auto* parameter = parameters[parameterIndex];
    if (parameter == shadow.compressParam)
        return Lv2Ports::compress;
    if (parameter == shadow.makeupParam)
        return Lv2Ports::makeup;
    if (parameter == shadow.timingParam)
        return Lv2Ports::timing;
    if (parameter == shadow.vuModeParam)
        return Lv2Ports::meterMode;
    if (parameter == shadow.bypassParam)
        return Lv2Ports::enabled;
    return std::nullopt;
}

float PortBridge::portValue (uint32_t port) const
{
    switch (port)
    {
        case Lv2Ports::compress:
            return shadow.compressParam->get();
        case Lv2Ports::makeup:
            return shadow.makeupParam->get();
        case Lv2Ports::timing:
            return (float) shadow.timingParam->getIndex();
        case Lv2Ports::meterMode:
            return (float) shadow.vuModeParam->getIndex();
        case Lv2Ports::enabled:
            return shadow.bypassParam->get() ? 0.0f : 1.0f;
        default:
            return 0.0f;
    }
}

void PortBridge::write (uint32_t port, float value)
{
    // Format 0 marks a plain float. The pointer is to this call's own argument, so it is valid
    // only until the write function returns.
    writeFunction (controller, port, sizeof (float), 0, &value);
}

void PortBridge::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
{
    const auto port = portOf (parameterIndex);
    if (! port)
        return;

    // The needle changes scale at once, as the plug-in's next block will.
    if (*port == Lv2Ports::meterMode)
        shadow.vuMode = shadow.vuModeParam->getIndex();

    // The value is read back from the parameter, since the callback's own float is normalised and
    // the port takes plain units.
    write (*port, portValue (*port));
}

void PortBridge::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    setTouched (parameterIndex, true);
}

void PortBridge::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    setTouched (parameterIndex, false);
}

void PortBridge::setTouched (int parameterIndex, bool isGrabbed)
{
    const auto port = portOf (parameterIndex);
    if (! port)
        return;

    // The grab is recorded even when the host offers no touch feature, because portEvent() depends
    // on it.
    grabbed[*port] = isGrabbed;
    if (touch != nullptr && touch->touch != nullptr)
        touch->touch (touch->handle, *port, isGrabbed);
}
