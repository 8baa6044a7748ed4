/*
 * Runs the audio path between buffers and values that the host connects port by port. For each
 * block the control ports are read and limited, restored values are laid over them, the result
 * configures the path, and the audio is processed in the output buffers before the meter ports are
 * written. The controls of the last block are also kept in atomics, from which saveState builds
 * its block without touching the host's ports.
 */
#include "lv2/Lv2Plugin.h"

#include "dsp/ScopedFlushDenormals.h"

#include <algorithm>
#include <cstring>

// No port is connected yet, so readControls gives the defaults here.
Lv2Plugin::Lv2Plugin (uint32_t channels, double rate) : numChannels (channels), sampleRate (rate)
{
    audioPath.designMeters (sampleRate, slowGainReductionMeter);
    configure (readControls());
}

void Lv2Plugin::connect (uint32_t port, void* data) noexcept
{
    // The control inputs come first in the port order, so the index of the first meter output is
    // also their number. Audio inputs and outputs follow the meters, and an index beyond the last
    // port is ignored.
    if (port < controlInputs.size())
        controlInputs[port] = static_cast<const float*> (data);
    else if (port == Lv2Ports::gainReduction)
        gainReductionOutput = static_cast<float*> (data);
    else if (port == Lv2Ports::outputLevel)
        outputLevelOutput = static_cast<float*> (data);
    else if (port >= Lv2Ports::audioInput (0) && port < Lv2Ports::audioInput (numChannels))
        audioInputs[port - Lv2Ports::audioInput (0)] = static_cast<const float*> (data);
    else if (port >= Lv2Ports::audioOutput (numChannels, 0) && port < Lv2Ports::numPorts (numChannels))
        audioOutputs[port - Lv2Ports::audioOutput (numChannels, 0)] = static_cast<float*> (data);
}

float Lv2Plugin::readPort (uint32_t port) const noexcept
{
    const auto& description = Lv2Ports::controlPorts[port];
    const auto* value = controlInputs[port];
    if (value == nullptr)
        return description.defaultValue;

    switch (port)
    {
        case Lv2Ports::compress:
            return ParameterTable::compress.legalValue (*value);
        case Lv2Ports::makeup:
            return ParameterTable::makeup.legalValue (*value);
        default:
            // Choices count from 0, so a maximum of 2 means three of them. The default is what NaN
            // falls back to.
            return (float) ParameterTable::choiceIndex (*value, (int) description.maximum + 1, (int) description.defaultValue);
    }
}

Lv2Plugin::Controls Lv2Plugin::readControls() const noexcept
{
    Controls controls;
    for (uint32_t port = 0; port < controls.size(); ++port)
        controls[port] = readPort (port);
    return controls;
}

// What the Processor does at the start of every block, from the ports' values.
void Lv2Plugin::configure (const Controls& controls) noexcept
{
    timing = ParameterTable::timingChoices[(int) controls[Lv2Ports::timing]].timing;
    // The path takes compress as a normalised position and makeup as a gain factor. The last value
    // is inverted: it is true when the enabled port is off.
    audioPath.beginBlock ({ timing, sampleRate, ParameterTable::compress.normalised (controls[Lv2Ports::compress]),
                            ParameterTable::makeupGain (controls[Lv2Ports::makeup]), controls[Lv2Ports::enabled] < 0.5f });
}

void Lv2Plugin::activate() noexcept
{
    auto controls = readControls();
    // Restored values go over the ports here as in run, so the path is prepared with the settings
    // the first block will use.
    restored.apply (controls);
    timing = ParameterTable::timingChoices[(int) controls[Lv2Ports::timing]].timing;
    audioPath.prepare (timing, sampleRate, ParameterTable::compress.normalised (controls[Lv2Ports::compress]));
}

void Lv2Plugin::run (uint32_t numSamples) noexcept
{
    const ScopedFlushDenormals noDenormals;

    const auto slowMeter = readPort (Lv2Ports::slowGainReductionMeter) >= 0.5f;
    // The meters are designed again only when the switch has moved, not for each block.
    if (slowMeter != slowGainReductionMeter)
    {
        slowGainReductionMeter = slowMeter;
        audioPath.designMeters (sampleRate, slowGainReductionMeter);
    }

    auto controls = readControls();
    restored.apply (controls);
    // Stored after the restored values are applied, so a saved state holds what is in effect, not
    // what the ports say. Relaxed order is enough, as no other data depends on these values.
    for (uint32_t port = 0; port < controls.size(); ++port)
        lastControls[port].store (controls[port], std::memory_order_relaxed);
    configure (controls);

    // The host may run the plug-in in place, with an output buffer that is its input.
    for (uint32_t channel = 0; channel < numChannels; ++channel)
    {
        // Without an output there is nowhere to process, so the block ends here and the meter
        // ports keep their last values.
        if (audioOutputs[channel] == nullptr)
            return;
        // A missing input counts as silence, and the path still runs on it. A separate input is
        // copied, with memmove because the buffers may overlap.
        if (audioInputs[channel] == nullptr)
            std::fill (audioOutputs[channel], audioOutputs[channel] + numSamples, 0.0f);
        else if (audioInputs[channel] != audioOutputs[channel])
            std::memmove (audioOutputs[channel], audioInputs[channel], numSamples * sizeof (float));
    }

    if (numChannels == 2)
        audioPath.processStereo (audioOutputs[0], audioOutputs[1], (int) numSamples);
    else
        audioPath.processMono (audioOutputs[0], (int) numSamples);

    // Comes before the meter readings, so the ports get the values that hold after it.
    audioPath.recoverFromNonFiniteState();
    if (gainReductionOutput != nullptr)
        *gainReductionOutput = Lv2Ports::gainReductionDb (audioPath.getGainReductionReading());
    if (outputLevelOutput != nullptr)
        *outputLevelOutput = Lv2Ports::outputLevelDb (audioPath.getVuReading());
}

std::vector<uint8_t> Lv2Plugin::saveState() const
{
    // Empty tells save to store nothing.
    if (! restored.anyHeld())
        return {};
    Controls controls;
    for (uint32_t port = 0; port < controls.size(); ++port)
        controls[port] = lastControls[port].load (std::memory_order_relaxed);
    return StateBlock::write (RestoredValues::stateValues (controls));
}

void Lv2Plugin::restoreState (const std::vector<uint8_t>& block)
{
    StateBlock::Values values;
    // A block that cannot be read leaves the values restored earlier as they were.
    if (StateBlock::read (block.data(), block.size(), values))
        restored.restore (values);
}
