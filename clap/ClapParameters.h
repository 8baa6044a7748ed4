#pragma once

#include "processor/Processor.h"

#include <clap/ext/params.h>

#include <array>
#include <optional>

/** The Processor's five parameters as a CLAP host sees them: plain values in the parameters'
    own units (dB, a choice's index, 0/1 for POWER's bypass), with the VST3's names, ranges and
    value texts. Each has an id of its own that never changes, whatever their order. */
class ClapParameters
{
public:
    static constexpr uint32_t count = 5;

    explicit ClapParameters (Processor& processor);

    bool getInfo (uint32_t index, clap_param_info_t& info) const;
    /** The index of the parameter with this id, if there is one. */
    std::optional<uint32_t> indexOf (clap_id id) const noexcept;
    clap_id idOf (uint32_t index) const noexcept;

    double plainValue (uint32_t index) const noexcept;
    /** The plain value of a normalised one, as the window's edits give them. */
    double plainFromNormalised (uint32_t index, float normalised) const noexcept;
    /** Sets a parameter from a host's plain value, limited to its range and snapped to its
        steps; NaN is refused. Without allocating or notifying anyone: the window polls. */
    bool setPlainValue (uint32_t index, double plain) noexcept;

    bool valueToText (uint32_t index, double plain, char* display, uint32_t size) const;
    /** The VST3's text-to-value, except that text naming no value (no number, no choice) is
        refused rather than read as the range's start. */
    bool textToValue (uint32_t index, const char* display, double& plain) const;

private:
    std::array<juce::RangedAudioParameter*, count> parameters {};

    float normalisedFromPlain (uint32_t index, double plain) const noexcept;
};
