/*
 * Hands the choice parameter to the binding template and adds no behaviour.
 */
#include "editor/FilmstripSlider_Param_Choice.h"

FilmstripSlider_Param_Choice::FilmstripSlider_Param_Choice (juce::AudioParameterChoice* parameterToControl)
    : FilmstripSliderBinding (parameterToControl)
{
}
