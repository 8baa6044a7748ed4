#pragma once

#include "resources/Layout.h"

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
    float needleWidth = (float) Layout::needle::width;

private:
    juce::Path needlePath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUneedleComponent)
};

// Maps a meter value of the processor to a needle position: linear between two knees,
// compressed below and slightly above, held between the needle's stops. The numbers are the
// "needle" section of resources/layout.json, from which the meter face's scale is printed.
float meterToNeedle (double meterValue);
