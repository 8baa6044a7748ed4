#include "tests/common/TempHome.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Every hosted instance reads the per-user settings file: give the whole run a home of its own.
    const TempHome home;

    // Counting as a stand-alone JUCE application makes JUCE install its X error handlers when
    // it connects to the display, so a harmless X error in a hosted plug-in's window does not
    // end the process. The connection is made at once, before any plug-in opens a window.
    juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase*> (nullptr); };
    juce::ScopedJuceInitialiser_GUI juce;
    juce::Desktop::getInstance().getDisplays();

    return RUN_ALL_TESTS();
}
