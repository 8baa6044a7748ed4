/*
 * Builds a juce::MouseEvent by hand, so that a component's mouse handler can be given a click
 * without a real pointer.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A single click's mouse event on a component, at its centre unless given a position.
inline juce::MouseEvent testMouseEvent (juce::Component& component, juce::ModifierKeys mods)
{
    const auto position = component.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();

    // Press position and time equal the current ones, so the event reports no drag distance. The
    // closing 1 and false are the click count and the dragged flag.
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}
