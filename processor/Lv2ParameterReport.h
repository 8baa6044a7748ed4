#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/atom/atom.h>
#include <lv2/urid/urid.h>

#include <utility>
#include <vector>

// Makes JUCE's LV2 wrapper tell the host the parameters' values whenever the host asks
// (a patch:Get for one property or for all) and after instantiation and every state restore.
// The wrapper itself only sends a patch:Set for a parameter that changed since its last run,
// so a host never learns a value it did not set, defaults included. A parameter reported
// as changed here is sent, with its current value, at the end of the next run.
class Lv2ParameterReport
{
public:
    Lv2ParameterReport (juce::AudioProcessor& processor, const LV2_URID_Map& map);

    void reportAll();

    // Answers the host's requests among the control port's events of the coming run.
    void readRequests (const LV2_Atom_Sequence& control);

private:
    juce::AudioProcessor& processor;
    const LV2_URID atomSequence, atomObject, atomBlank, atomUrid, patchGet, patchProperty;
    std::vector<std::pair<LV2_URID, juce::AudioProcessorParameter*>> properties;

    JUCE_DECLARE_NON_COPYABLE (Lv2ParameterReport)
};
