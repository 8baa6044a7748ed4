#pragma once

#include "tests/host/LilvBundle.h"

#include <lv2/atom/forge.h>
#include <lv2/options/options.h>

#include <map>
#include <string>
#include <vector>

// One instance of the built LV2 plug-in run by lilv with the features a typical host gives:
// URID map, options with the block length, bounded block length. Messages to the plug-in go
// on its control input port; its patch:Set replies are collected from its output port.
class LilvHostedPlugin
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr uint32_t blockSize = 512;

    explicit LilvHostedPlugin (LilvBundle& bundle);
    ~LilvHostedPlugin();
    LilvHostedPlugin (const LilvHostedPlugin&) = delete;
    LilvHostedPlugin& operator= (const LilvHostedPlugin&) = delete;

    bool isValid() const { return instance != nullptr; }

    // Queue a message for the next run.
    void sendSet (const std::string& parameterId, float value);
    void sendGet (const std::string& parameterId = {}); // empty: all properties

    // Sets a control input port, such as "enabled".
    void setControl (const std::string& symbol, float value);

    // Runs one block of a steady signal (0.25 on every input channel) and returns the values
    // the plug-in reported, by parameter ID.
    std::map<std::string, float> run();
    // The first output channel's last sample of the last run.
    float lastOutput() const;

    // The plug-in's state as a host saves it (free with lilv_state_free), and its restore.
    LilvState* saveState();
    void restoreState (const LilvState& state);

private:
    struct Port
    {
        std::string symbol;
        bool isAudio, isInput, isAtom;
    };

    LilvBundle& bundle;
    LilvInstance* instance = nullptr;
    int32_t maxBlockLength = (int32_t) blockSize;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureData;
    std::vector<const LV2_Feature*> features;
    std::vector<Port> ports;
    std::vector<std::vector<float>> buffers; // per port: audio block, or one control value
    std::vector<uint64_t> input, output; // atom sequences, 8-byte aligned
    LV2_Atom_Forge forge;
    LV2_Atom_Forge_Frame sequenceFrame;

    void startInput();
    void forgeProperty (const std::string& parameterId);
};
