#pragma once

#include "editor/TextButton_Radio.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A row of three radio buttons bound to a choice parameter, button i standing for choice i.
// The buttons have no text and draw nothing: they are click zones over the panel artwork.
class RadioButton : public juce::Component,
                    public juce::Timer,
                    public juce::Button::Listener
{
public:
    explicit RadioButton (juce::AudioParameterChoice* parameterToControl);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;

    juce::AudioParameterChoice* const parameter;
    juce::OwnedArray<TextButton_Radio> buttons;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RadioButton)
};
