/*
 * Keeps a knob and a text read-out in step with one float parameter. The knob follows and writes
 * the parameter through its own binding, while a 100 ms timer here refreshes the text. A typed
 * number goes to the parameter, and the knob picks it up from there.
 */
#include "editor/FilmstripSlider_Param_Label.h"

#include "editor/CompleteGesture.h"

FilmstripSlider_Param_Label::FilmstripSlider_Param_Label (juce::AudioParameterFloat* parameterToControl)
    : parameter (parameterToControl),
      knob (parameterToControl),
      valueLabel ({}, {})
{
    addAndMakeVisible (knob);
    addAndMakeVisible (valueLabel);
    valueLabel.addListener (this);
    valueLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colour (0x31000000));
    startTimer (100);
}

void FilmstripSlider_Param_Label::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto labelWidth = (int) (labelHeight * 3.0);

    // The two overlap by twice labelGap: at height 140 the knob ends at 114 and the label runs
    // from 102 to 134, in front because it was added later.
    knob.setBounds (0, 0, w, h - labelHeight + labelGap);
    valueLabel.setBounds ((w - labelWidth) / 2, h - labelHeight - labelGap, labelWidth, labelHeight);
}

juce::String FilmstripSlider_Param_Label::withoutUnit (const juce::String& valueText)
{
    const auto last = valueText.getLastCharacter();

    if (last == 'B' || last == 'z' || last == 's')
        return valueText.dropLastCharacters (3);

    if (last == '%')
        return valueText.dropLastCharacters (2);

    return valueText;
}

void FilmstripSlider_Param_Label::timerCallback()
{
    const auto text = withoutUnit (parameter->getCurrentValueAsText());

    // Setting the text also closes an open editor: a host change wins over a half-typed value.
    if (text != valueLabel.getText())
        valueLabel.setText (text, juce::dontSendNotification);
}

void FilmstripSlider_Param_Label::labelTextChanged (juce::Label* label)
{
    if (label != &valueLabel)
        return;

    const auto& range = parameter->getNormalisableRange();
    // "1,5" is read as 1.5; text that does not start with a number is read as 0 before the clamp.
    const auto typed = (float) label->getText().replace (",", ".").getDoubleValue();
    CompleteGesture::write (*parameter, juce::jlimit (range.start, range.end, typed));
}
