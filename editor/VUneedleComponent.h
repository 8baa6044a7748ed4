#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The moving needle of the VU meter: a thin bar rotated about a pivot below the component,
// with a soft shadow image drawn along it.
class VUneedleComponent : public juce::Component
{
public:
    explicit VUneedleComponent (const juce::String& name);
    ~VUneedleComponent() override;

    // Rebuilds the needle's outline from the current size and needleWidth.
    void rebuildNeedlePath();

    void paint (juce::Graphics& g) override;

    // 0 is the left end of the scale, 1 the right end.
    float needlePosition = 0.0f;
    juce::Colour needleColour { juce::Colours::black };
    juce::Image shadowImage;
    // Width of the needle as a fraction of the component's width.
    float needleWidth = 0.016f;

private:
    juce::Path needlePath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUneedleComponent)
};

// Maps a meter value of the processor to a needle position: linear between 0.216 and 2/3,
// compressed below and slightly above, held between the needle's stops 0.108 and 0.94.
float meterToNeedle (double meterValue);
