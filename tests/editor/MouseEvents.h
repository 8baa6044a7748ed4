#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Real mouse events for a component, built as JUCE's mouse input source would deliver them.
struct MouseEvents
{
    static juce::MouseEvent at (juce::Component& component, juce::Point<float> position,
                                juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                int clicks = 1, juce::Point<float> downPosition = {})
    {
        // Each event gets its own time: the slider ignores a wheel event with the time of the last one.
        static juce::int64 millis = juce::Time::currentTimeMillis();
        const juce::Time time (++millis);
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
                 time,
                 downPosition.isOrigin() ? position : downPosition,
                 time,
                 clicks,
                 false };
    }

    static void click (juce::Component& component, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                       int clicks = 1)
    {
        const auto centre = component.getLocalBounds().getCentre().toFloat();
        component.mouseDown (at (component, centre, mods, clicks));
        component.mouseUp (at (component, centre, mods.withoutMouseButtons(), clicks));
    }
};
