#pragma once

#include "tests/host/LilvBundle.h"

#include <lv2/options/options.h>

#include <cstdint>
#include <string>
#include <vector>

// One instance of a plug-in of the built LV2 bundle run by lilv as a host of control ports
// runs it: every control port connected to a value of its own (inputs start at their
// defaults), audio in and out in buffers of the host's, and the features a chosen kind of host
// gives. Nothing of JUCE is involved.
class LilvHostedPlugin
{
public:
    // What the host gives the plug-in at instantiation.
    enum class Features
    {
        none,
        uridMap,
        // URID map and options with the block lengths as a 4-byte atom:Int (as most hosts send
        // them), as an 8-byte atom:Int (a size_t, as Audacity 3.2.4 sends them), as atom:Long.
        optionsInt,
        optionsSizeTInt,
        optionsLong,
        // URID map, 4-byte options and boundedBlockLength: what JUCE's LV2 wrapper required.
        boundedBlockLength,
    };

    static constexpr double defaultSampleRate = 48000.0;
    static constexpr uint32_t maxBlockLength = 4096;

    LilvHostedPlugin (LilvBundle& bundle, const std::string& pluginUri, Features features = Features::boundedBlockLength,
                      double sampleRate = defaultSampleRate);
    ~LilvHostedPlugin();
    LilvHostedPlugin (const LilvHostedPlugin&) = delete;
    LilvHostedPlugin& operator= (const LilvHostedPlugin&) = delete;

    bool isValid() const { return instance != nullptr; }
    int numChannels() const { return (int) audioInputs.size(); }

    // Sets a control input port by symbol for the next blocks; throws for an unknown symbol.
    void setControl (const std::string& symbol, float value);
    // The value of a control port, input or output, after the last block.
    float control (const std::string& symbol) const;

    // Runs one block (at most maxBlockLength samples) of the given channels and returns the
    // outputs, channel by channel.
    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input);

    // The plug-in's state as a host saves it, port values included (free with
    // lilv_state_free), and its restore, which sets the ports the state names.
    LilvState* saveState();
    void restoreState (const LilvState& state);

private:
    struct Port
    {
        std::string symbol;
        bool isAudio, isInput;
        uint32_t index;
    };

    const Port* find (const std::string& symbol) const;

    LilvBundle& bundle;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    int32_t blockLength32 = (int32_t) maxBlockLength;
    int64_t blockLength64 = (int64_t) maxBlockLength;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> featurePointers;
    std::vector<Port> ports;
    std::vector<float> controls; // by port index
    std::vector<std::vector<float>> audioInputs, audioOutputs;
};
