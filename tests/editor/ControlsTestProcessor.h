/*
 * Stands in for the plug-in where a test needs real JUCE parameters but no sound, state or editor.
 * The processor registers itself as its own listener, so parameter changes and gestures made by a
 * control come back as callbacks and are appended to one vector in the order they arrive. A test
 * sets a parameter, clears that vector, acts on the control, then asks countOf and
 * isOneCompleteGesture what was recorded.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <vector>

// A processor holding the plug-in's five parameters, with a listener that records what the
// host would be told: every value change and every gesture begin and end.
class ControlsTestProcessor : public juce::AudioProcessor,
                              private juce::AudioProcessorListener
{
public:
    struct Event
    {
        enum Kind
        {
            change,
            gestureBegin,
            gestureEnd
        } kind;
        int parameterIndex;
        // From 0 to 1 for a change, as JUCE reports it, not in decibels or as a choice index;
        // gesture events carry 0.0f here.
        float normalisedValue;
    };

    ControlsTestProcessor()
    {
        const auto decibels = juce::AudioParameterFloatAttributes().withStringFromValueFunction (
            [] (float v, int) { return juce::String (v, 1) + " dB"; });

        compress = addFloat ("Compress", { 0.0f, 48.0f, 0.1f }, decibels);
        makeup = addFloat ("Makeup", { -12.0f, 36.0f, 0.1f }, decibels);
        timing = addChoice ("Timing", { "fast", "slow", "auto" }, 1);
        vuMode = addChoice ("VuMode", { "GR", "VU" }, 0);
        bypass = new juce::AudioParameterBool ({ "Bypass", 1 }, "Bypass", false);
        // addParameter hands ownership to the AudioProcessor base, so the raw pointers last as
        // long as the processor and must not be deleted. The order of the calls fixes the indices
        // in the events: Compress 0 to Bypass 4.
        addParameter (bypass);
        addListener (this);
    }

    // The listener base is destroyed before the AudioProcessor base, which would otherwise still
    // hold a pointer to it.
    ~ControlsTestProcessor() override { removeListener (this); }

    int countOf (Event::Kind kind) const
    {
        return (int) std::count_if (events.begin(), events.end(), [kind] (const Event& e) { return e.kind == kind; });
    }

    // The events are one complete gesture on one parameter: begin, one or more values, end.
    bool isOneCompleteGesture() const
    {
        // The size test runs first because front and back need a non-empty vector; a begin and an
        // end with no value between them, size 2, fails too.
        if (events.size() < 3 || events.front().kind != Event::gestureBegin || events.back().kind != Event::gestureEnd)
            return false;
        const auto index = events.front().parameterIndex;
        return std::all_of (events.begin(), events.end(), [index] (const Event& e) { return e.parameterIndex == index; })
               && std::all_of (events.begin() + 1, events.end() - 1, [] (const Event& e) { return e.kind == Event::change; });
    }

    juce::AudioParameterFloat* compress;
    juce::AudioParameterFloat* makeup;
    juce::AudioParameterChoice* timing;
    juce::AudioParameterChoice* vuMode;
    juce::AudioParameterBool* bypass;
    // Assigning a new value to a parameter in a test records a change as well, so clear this
    // before the action under test.
    std::vector<Event> events;

    const juce::String getName() const override { return "ControlsTest"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioParameterFloat* addFloat (const juce::String& id, juce::NormalisableRange<float> range,
                                         const juce::AudioParameterFloatAttributes& attributes)
    {
        // The 1 is the parameter ID's version hint, and the default of 0.0f has to lie inside the
        // range.
        auto* p = new juce::AudioParameterFloat ({ id, 1 }, id, range, 0.0f, attributes);
        addParameter (p);
        return p;
    }

    juce::AudioParameterChoice* addChoice (const juce::String& id, const juce::StringArray& choices, int defaultIndex)
    {
        auto* p = new juce::AudioParameterChoice ({ id, 1 }, id, choices, defaultIndex);
        addParameter (p);
        return p;
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ Event::change, index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Event::gestureBegin, index, 0.0f });
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ Event::gestureEnd, index, 0.0f });
    }
};
