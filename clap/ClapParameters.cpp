/*
 * Translates between the host's view of the parameters, plain values under fixed ids, and the
 * Processor's JUCE parameters, which hold normalised values from 0 to 1. A table of ids and the
 * array of JUCE parameters share one index: an id is turned into it by indexOf, and the other
 * methods work from there. Conversions in both directions limit the value to the parameter's range
 * and snap it to a legal step.
 */
#include "clap/ClapParameters.h"

#include "processor/ParameterTable.h"

#include <cmath>
#include <cstring>

namespace
{
// Hosts keep automation and values by these ids (four letters each: "Cmpr", "Mkup", "Timg", "VuMd",
// "Byps"): never change them.
struct Entry
{
    clap_id id;
    // Serves the constructor's assertion only, as proof that the row stands at the right index.
    const char* parameterId;
    clap_param_info_flags flags;
};

constexpr auto automatable = CLAP_PARAM_IS_AUTOMATABLE;
// A row's position is its index, so a new row needs the same place as in the Processor's list, and
// a higher count.
constexpr Entry entries[ClapParameters::count] = {
    { 0x436d7072, ParameterTable::compress.id, automatable },
    { 0x4d6b7570, ParameterTable::makeup.id, automatable },
    { 0x54696d67, "Timing", automatable | CLAP_PARAM_IS_STEPPED },
    { 0x56754d64, "VuMode", automatable | CLAP_PARAM_IS_STEPPED },
    { 0x42797073, "Bypass", automatable | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_BYPASS },
};

void copyText (const juce::String& text, char* destination, uint32_t size)
{
    if (size == 0)
        return;
    // strncpy leaves a text that is too long without a terminator, so the last byte is set by
    // hand: with a size of 4, "12.5" becomes "12.". A size of 0 would wrap around in the
    // subtraction, hence the early return.
    std::strncpy (destination, text.toRawUTF8(), size - 1);
    destination[size - 1] = '\0';
}
}

// In the Processor's order, so that an index is the Processor's own.
ClapParameters::ClapParameters (Processor& processor)
{
    const auto& all = processor.getParameters();
    jassert (all.size() == (int) count);
    for (uint32_t index = 0; index < count; ++index)
    {
        // The cast gives null for a parameter of another type. The other methods use these
        // pointers unchecked.
        parameters[index] = dynamic_cast<juce::RangedAudioParameter*> (all[(int) index]);
        jassert (parameters[index] != nullptr && parameters[index]->getParameterID() == entries[index].parameterId);
    }
}

std::optional<uint32_t> ClapParameters::indexOf (clap_id id) const noexcept
{
    for (uint32_t index = 0; index < count; ++index)
        if (entries[index].id == id)
            return index;
    return std::nullopt;
}

// Unlike getInfo, this does not check the index; callers must keep it below count.
clap_id ClapParameters::idOf (uint32_t index) const noexcept { return entries[index].id; }

bool ClapParameters::getInfo (uint32_t index, clap_param_info_t& info) const
{
    if (index >= count)
        return false;
    const auto& parameter = *parameters[index];
    const auto& range = parameter.getNormalisableRange();
    // Zeroing also leaves the cookie null and the module path empty.
    info = {};
    info.id = entries[index].id;
    info.flags = entries[index].flags;
    copyText (parameter.getName (CLAP_NAME_SIZE), info.name, sizeof (info.name));
    info.min_value = range.start;
    info.max_value = range.end;
    // JUCE keeps the default normalised, whereas CLAP wants it in the same plain units as the
    // minimum and maximum.
    info.default_value = range.convertFrom0to1 (parameter.getDefaultValue());
    return true;
}

double ClapParameters::plainValue (uint32_t index) const noexcept
{
    return plainFromNormalised (index, parameters[index]->getValue());
}

double ClapParameters::plainFromNormalised (uint32_t index, float normalised) const noexcept
{
    const auto& range = parameters[index]->getNormalisableRange();
    return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
}

float ClapParameters::normalisedFromPlain (uint32_t index, double plain) const noexcept
{
    const auto& range = parameters[index]->getNormalisableRange();
    // Limited as a double, before the narrowing, so that a huge value becomes the range's end
    // rather than overflowing the float. NaN must be ruled out beforehand, as both callers do.
    const auto limited = juce::jlimit ((double) range.start, (double) range.end, plain);
    return range.convertTo0to1 (range.snapToLegalValue ((float) limited));
}

bool ClapParameters::setPlainValue (uint32_t index, double plain) noexcept
{
    if (index >= count || std::isnan (plain))
        return false;
    // setValue, not setValueNotifyingHost: the change is not reported back as if the user had made
    // it.
    parameters[index]->setValue (normalisedFromPlain (index, plain));
    return true;
}

bool ClapParameters::valueToText (uint32_t index, double plain, char* display, uint32_t size) const
{
    if (index >= count || display == nullptr || size == 0 || std::isnan (plain))
        return false;
    // The text shows the snapped value, not the raw one. One byte is held back for the terminator.
    copyText (parameters[index]->getText (normalisedFromPlain (index, plain), (int) size - 1), display, size);
    return true;
}

bool ClapParameters::textToValue (uint32_t index, const char* display, double& plain) const
{
    if (index >= count || display == nullptr)
        return false;
    const auto& parameter = *parameters[index];
    const auto text = juce::String::fromUTF8 (display).trim();

    // A choice by its name as the VST3 reads it; POWER also by a number, as JUCE reads it.
    char* end = nullptr;
    const auto number = std::strtod (text.toRawUTF8(), &end);
    // strtod leaves end at the start when it finds no number. Trailing text is accepted, so "3.5
    // dB" counts as 3.5, while "inf" and "nan" do not count.
    const auto isNumber = end != text.toRawUTF8() && std::isfinite (number);
    const auto namesAValue = parameter.isBoolean()    ? isNumber || parameter.getAllValueStrings().contains (text, true)
                             : parameter.isDiscrete() ? parameter.getAllValueStrings().contains (text)
                                                      : isNumber;
    // Has to come before getValueForText, which returns some value for any text. On failure, plain
    // stays untouched.
    if (! namesAValue)
        return false;

    plain = plainFromNormalised (index, parameter.getValueForText (text));
    return true;
}
