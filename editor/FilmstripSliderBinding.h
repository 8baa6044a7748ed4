#pragma once

#include "editor/FilmstripSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <type_traits>

// The filmstrip knob bound to one parameter: it takes the parameter's range and default,
// follows the parameter by polling every 100 ms, writes each user change through the
// parameter and wraps drags, wheel steps and resets in the parameter's change gesture.
// Parameter is juce::AudioParameterFloat (plain value) or juce::AudioParameterChoice (index).
template <typename Parameter>
class FilmstripSliderBinding : public FilmstripSlider,
                               public juce::Timer
{
public:
    explicit FilmstripSliderBinding (Parameter* parameterToControl)
        : FilmstripSlider (parameterToControl->getName (256)),
          parameter (parameterToControl)
    {
        const auto& range = parameter->getNormalisableRange();
        setNormalisableRange ({ (double) range.start, (double) range.end, (double) range.interval, (double) range.skew });
        const juce::RangedAudioParameter& ranged = *parameter;
        resetValue = ranged.convertFrom0to1 (ranged.getDefaultValue());
        startTimer (100);
        timerCallback();
    }

    void startedDragging() override { parameter->beginChangeGesture(); }
    void stoppedDragging() override { parameter->endChangeGesture(); }

    // The parameter's assignment does nothing when it already holds the value.
    void valueChanged() override
    {
        if constexpr (isChoice)
            *parameter = juce::roundToInt (getValue());
        else
            *parameter = (float) getValue();
    }

    void timerCallback() override
    {
        const auto shown = parameterValue();

        if (shown != (float) getValue())
            setValue (shown, juce::dontSendNotification);
    }

    Parameter* const parameter;

private:
    static constexpr bool isChoice = std::is_same_v<Parameter, juce::AudioParameterChoice>;

    float parameterValue() const
    {
        if constexpr (isChoice)
            return (float) parameter->getIndex();
        else
            return parameter->get();
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSliderBinding)
};

/** A filmstrip knob bound to a float parameter, showing and writing its plain value. */
using FilmstripSlider_Param = FilmstripSliderBinding<juce::AudioParameterFloat>;

/** A multi-position filmstrip switch bound to a choice parameter: one slider step per choice. */
using FilmstripSlider_Param_Choice = FilmstripSliderBinding<juce::AudioParameterChoice>;
