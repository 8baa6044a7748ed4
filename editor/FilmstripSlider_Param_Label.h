#pragma once

#include "editor/FilmstripSliderBinding.h"
#include "editor/Label_Quillmoor.h"

// A knob bound to a float parameter with an editable read-out of its value, without the
// unit, under it. A typed number (a comma counts as the decimal point) is clamped to the
// parameter's range and written to it as one gesture.
class FilmstripSlider_Param_Label : public juce::Component,
                                    public juce::Label::Listener,
                                    public juce::Timer
{
public:
    explicit FilmstripSlider_Param_Label (juce::AudioParameterFloat* parameterToControl);

    void resized() override;
    void timerCallback() override;
    void labelTextChanged (juce::Label* label) override;

    // The value text without its unit: " dB", " Hz", " ms" and the like lose three
    // characters, a "%" two, anything else stays whole.
    static juce::String withoutUnit (const juce::String& valueText);

    juce::AudioParameterFloat* const parameter;
    FilmstripSlider_Param knob;
    Label_Quillmoor valueLabel;
    int labelHeight = 32;
    int labelGap = 6;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider_Param_Label)
};
