#pragma once

#include "editor/FilmstripSliderBinding.h"

// A filmstrip knob bound to a float parameter, showing and writing its plain value.
class FilmstripSlider_Param : public FilmstripSliderBinding<juce::AudioParameterFloat>
{
public:
    explicit FilmstripSlider_Param (juce::AudioParameterFloat* parameterToControl);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider_Param)
};
