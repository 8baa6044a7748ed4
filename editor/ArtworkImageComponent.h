#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An image component for an image of the panel's artwork: it draws the image's doubled twin
// where the screen wants that set.
class ArtworkImageComponent : public juce::ImageComponent
{
public:
    ArtworkImageComponent();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtworkImageComponent)
};
