#pragma once

#include "editor/FilmstripSliderBinding.h"

// A multi-position filmstrip switch bound to a choice parameter: one slider step per choice.
class FilmstripSlider_Param_Choice : public FilmstripSliderBinding<juce::AudioParameterChoice>
{
public:
    explicit FilmstripSlider_Param_Choice (juce::AudioParameterChoice* parameterToControl);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripSlider_Param_Choice)
};
