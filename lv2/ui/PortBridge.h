#pragma once

#include "lv2/Lv2Ports.h"
#include "processor/Processor.h"

#include <lv2/ui/ui.h>

#include <array>
#include <optional>

/** Keeps the window's shadow processor and the plug-in's ports in step. The user's edits of
    the shadow's parameters are written to the ports (plain port units; POWER is written as
    "enabled", the inverse of Bypass) and their gestures reach the host's touch feature; the
    host's port events move the parameters and the meter readings without writing anything
    back; each meter port event counts as one of the shadow's blocks. Runs on the host's UI
    thread. */
class PortBridge : private juce::AudioProcessorListener
{
public:
    PortBridge (Processor& shadow, LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch);
    ~PortBridge() override;

    /** A port's value from the host. A port the user holds (between touch begin and end) keeps
        the user's value: the host's echo of an earlier write would pull the control back. */
    void portEvent (uint32_t port, float value);

    /** Writes the per-user meter setting to its port when it differs from what was written. */
    void writeMeterSetting();

private:
    Processor& shadow;
    const LV2UI_Write_Function writeFunction;
    const LV2UI_Controller controller;
    const LV2UI_Touch* const touch;

    std::array<bool, Lv2Ports::numControlPorts> grabbed {};
    std::optional<bool> writtenMeterSetting;

    std::optional<uint32_t> portOf (int parameterIndex) const;
    /** What the shadow's parameter of an input port holds, in the port's units. */
    float portValue (uint32_t port) const;
    void write (uint32_t port, float value);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;
    void setTouched (int parameterIndex, bool isGrabbed);
};
