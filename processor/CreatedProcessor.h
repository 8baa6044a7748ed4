#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Lets a plug-in format's entry code learn which processor the JUCE wrapper it calls creates:
// while an object of this class lives, the processor that createPluginFilter makes on the
// same thread is recorded in it.
class CreatedProcessor
{
public:
    CreatedProcessor();
    ~CreatedProcessor();
    CreatedProcessor (const CreatedProcessor&) = delete;
    CreatedProcessor& operator= (const CreatedProcessor&) = delete;

    juce::AudioProcessor* get() const { return created; }

    // Called by createPluginFilter for every processor it makes.
    static void report (juce::AudioProcessor& processor);

private:
    static thread_local CreatedProcessor* watching;
    CreatedProcessor* const previous;
    juce::AudioProcessor* created = nullptr;
};
