/*
 * Hands the float parameter to the binding template and adds no behaviour.
 */
#include "editor/FilmstripSlider_Param.h"

FilmstripSlider_Param::FilmstripSlider_Param (juce::AudioParameterFloat* parameterToControl)
    : FilmstripSliderBinding (parameterToControl)
{
}
