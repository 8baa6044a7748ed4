#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

// JUCE's own step of the message loop (its modal loops are compiled out in plug-in builds).
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// Button clicks, combo-box and slider changes arrive as messages; this delivers every pending
// message, including those posted while delivering.
inline void deliverMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// The direct child with this component name and type; a missing one fails the test.
template <typename ComponentType>
ComponentType& childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                return *typed;

    throw std::runtime_error (("no child " + name).toStdString());
}
