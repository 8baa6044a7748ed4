#pragma once

#include "benchmarks/UridMap.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/** One instance of an LV2 plug-in as an offline host runs it: the features a typical host gives
    (urid:map, options with the block lengths, boundedBlockLength), every port connected to a
    buffer of its own, control ports at their defaults unless set, and patch:Set messages on the
    atom input for plug-ins whose parameters are properties (JUCE-built ones, such as earlier
    versions of ours). */
class Lv2Plugin
{
public:
    struct Settings
    {
        /** Control input ports by symbol. */
        std::vector<std::pair<std::string, float>> controls;
        /** Property URIs sent as patch:Set with a float value before the first block. */
        std::vector<std::pair<std::string, float>> properties;
    };

    /** Instantiates and activates; isValid() says whether that worked. */
    Lv2Plugin (LilvWorld* world, const LilvPlugin* plugin, UridMap& map, double sampleRate, int maxBlockLength,
               const Settings& settings);
    ~Lv2Plugin();

    Lv2Plugin (const Lv2Plugin&) = delete;
    Lv2Plugin& operator= (const Lv2Plugin&) = delete;

    bool isValid() const { return instance != nullptr; }
    int getNumInputs() const { return static_cast<int> (audioInputs.size()); }
    int getNumOutputs() const { return static_cast<int> (audioOutputs.size()); }

    float* getInput (int channel) { return audioInputs[static_cast<size_t> (channel)].data(); }
    const float* getOutput (int channel) const { return audioOutputs[static_cast<size_t> (channel)].data(); }

    /** Runs one block of the inputs' first numFrames samples into the outputs. */
    void run (int numFrames);

private:
    struct AtomBuffer
    {
        bool isInput;
        std::vector<std::uint64_t> storage; // 64-bit words keep the atoms aligned
    };

    void writePropertyMessages (AtomBuffer& buffer, const Settings& settings);
    void resetAtomBuffers();

    UridMap& map;
    const LV2_URID sequenceType, chunkType;
    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> audioInputs, audioOutputs;
    std::vector<float> controls;
    std::vector<AtomBuffer> atoms;

    std::int32_t blockLength;
    float sampleRateOption;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature, optionsFeature, boundedBlockLengthFeature;
    const LV2_Feature* features[4];
};
