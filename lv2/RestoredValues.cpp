/*
 * Carries parameter values restored from a state block over the LV2 control ports, and converts
 * between the block's normalised units and the ports' own. restore() fills one entry per port and
 * marks it active; apply() then puts the held value in place of the port's until the host moves
 * that port. stateValues() goes the other way and builds a block from the values in force.
 */
#include "lv2/RestoredValues.h"

#include <cstring>

namespace
{
// The state block's parameters (the VST3's IDs and normalised values) and their ports.
struct BlockParameter
{
    const char* id;
    uint32_t port;
};

// Each port here indexes held and Controls, so it must stay below numParameters.
constexpr BlockParameter blockParameters[] = {
    { ParameterTable::compress.id, Lv2Ports::compress },
    { ParameterTable::makeup.id, Lv2Ports::makeup },
    { "Timing", Lv2Ports::timing },
    { "VuMode", Lv2Ports::meterMode },
    { "Bypass", Lv2Ports::enabled },
};

// The input is clamped first. Bypass is the inverse of the enabled port, so a stored 1 comes back
// as 0.
float fromNormalised (uint32_t port, float normalised)
{
    normalised = normalised <= 0.0f ? 0.0f : (normalised >= 1.0f ? 1.0f : normalised);
    switch (port)
    {
        case Lv2Ports::compress:
            return ParameterTable::compress.fromNormalised (normalised);
        case Lv2Ports::makeup:
            return ParameterTable::makeup.fromNormalised (normalised);
        case Lv2Ports::enabled:
            return normalised >= 0.5f ? 0.0f : 1.0f;
        default:
        {
            const auto last = Lv2Ports::controlPorts[port].maximum;
            return (float) ParameterTable::choiceIndex (normalised * last, (int) last + 1, 0);
        }
    }
}

float toNormalised (uint32_t port, float value)
{
    switch (port)
    {
        case Lv2Ports::compress:
            return ParameterTable::compress.normalised (value);
        case Lv2Ports::makeup:
            return ParameterTable::makeup.normalised (value);
        case Lv2Ports::enabled:
            return value >= 0.5f ? 0.0f : 1.0f;
        default:
            return value / Lv2Ports::controlPorts[port].maximum;
    }
}
}

void RestoredValues::restore (const StateBlock::Values& values)
{
    // Ids missing from the table are skipped, and a repeated id leaves its last value.
    for (const auto& [id, normalised] : values)
        for (const auto& parameter : blockParameters)
            if (id == parameter.id)
            {
                auto& entry = held[parameter.port];
                entry.active.store (false, std::memory_order_relaxed);
                entry.value = fromNormalised (parameter.port, normalised);
                entry.baselineKnown = false;
                // The release pairs with apply()'s acquire: a block that sees this flag also sees
                // the value and the cleared baseline.
                entry.active.store (true, std::memory_order_release);
            }
}

StateBlock::Values RestoredValues::stateValues (const Controls& controls)
{
    StateBlock::Values values;
    for (const auto& parameter : blockParameters)
        values.emplace_back (parameter.id, toNormalised (parameter.port, controls[parameter.port]));
    return values;
}

void RestoredValues::apply (Controls& controls) noexcept
{
    for (uint32_t port = 0; port < numParameters; ++port)
    {
        auto& entry = held[port];
        if (! entry.active.load (std::memory_order_acquire))
            continue;

        if (! entry.baselineKnown)
        {
            entry.baseline = controls[port];
            entry.baselineKnown = true;
        }

        // With 0.3 at the first block and 0.7 restored, the plug-in gets 0.7 while the port stays
        // at 0.3. A move to 0.4 passes through and ends the hold, and going back to 0.3 does not
        // revive it.
        if (controls[port] == entry.baseline)
            controls[port] = entry.value;
        else
            entry.active.store (false, std::memory_order_relaxed);
    }
}

bool RestoredValues::anyHeld() const noexcept
{
    for (const auto& entry : held)
        if (entry.active.load (std::memory_order_acquire))
            return true;
    return false;
}
