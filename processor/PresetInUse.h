#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <optional>

// The preset last chosen in the window, until one of the three values it sets moves away from
// it: by the user, the host, automation or a restored state. Kept with the processor, so that
// a window opened again still shows it. Marked and read on the message thread; the parameters'
// changes may come on any thread and only clear an atomic flag.
class PresetInUse : private juce::AudioProcessorParameter::Listener
{
public:
    struct Values
    {
        float compress;
        float makeup;
        int timing;
    };

    struct Preset
    {
        bool factory;
        juce::String name;
    };

    PresetInUse (juce::AudioParameterFloat& compress, juce::AudioParameterFloat& makeup, juce::AudioParameterChoice& timing);
    ~PresetInUse() override;

    // Marks a preset as in use: call it before setting the preset's values, which then keep the mark.
    void mark (const Preset& preset, const Values& values);
    // The marked preset, or nothing once a value has moved. Values set without telling the
    // parameters' listeners (the LV2 window's port events) are caught here.
    std::optional<Preset> current() const;

private:
    juce::AudioParameterFloat& compress;
    juce::AudioParameterFloat& makeup;
    juce::AudioParameterChoice& timing;

    Preset marked;
    std::atomic<float> markedCompress { 0.0f }, markedMakeup { 0.0f };
    std::atomic<int> markedTiming { 0 };
    mutable std::atomic<bool> inUse { false };

    bool holdsMarkedValue (int parameterIndex) const;

    std::array<juce::AudioProcessorParameter*, 3> parameters();
    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
};
