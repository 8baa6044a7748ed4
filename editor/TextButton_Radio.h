#pragma once

#include "editor/TextButton_Top.h"

// One segment of a row of radio buttons: a framed shape whose corners are square where it
// joins a neighbour, filled when on. With empty text it draws nothing and is a bare click zone.
class TextButton_Radio : public TextButton_Top
{
public:
    explicit TextButton_Radio (const juce::String& name);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextButton_Radio)
};
