#pragma once

#include "lv2/Lv2Ports.h"
#include "processor/StateBlock.h"

#include <array>
#include <atomic>

/** The parameter values of a restored state block, which earlier versions of the plug-in (whose
    parameters were no ports) saved: the host restores no port for them, so each value holds
    until the host moves its port away from where it stood at the first block after the restore.
    While any holds, a saved state carries the block again, so that a session saved meanwhile
    keeps them. */
class RestoredValues
{
public:
    /** The ports a state block holds values for. */
    static constexpr uint32_t numParameters = Lv2Ports::enabled + 1;
    using Controls = std::array<float, numParameters>;

    /** Holds the block's values; the rest keep following their ports. Not on the audio thread. */
    void restore (const StateBlock::Values& values);

    /** The values the block is made of, from the ports' values in force. */
    static StateBlock::Values stateValues (const Controls& controls);

    /** Replaces each held port value by its restored one, and lets go of every value whose port
        the host has moved. Audio thread. */
    void apply (Controls& controls) noexcept;

    bool anyHeld() const noexcept;

private:
    struct Held
    {
        std::atomic<bool> active { false };
        bool baselineKnown = false;
        float baseline = 0.0f;
        float value = 0.0f;
    };

    std::array<Held, numParameters> held;
};
