#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the Standalone's audio settings dialog at one size while its content changes height.
//
// JUCE's dialog follows its content's height, which changes with each device type (JACK lists
// channels, ALSA without devices does not). Under X11 the native window then grew at times
// without JUCE painting the part it gained (seen on Xvfb without a window manager): old drawing
// stayed there, the device type list's among it. A window that never changes size has
// no such part. The dialog opens at a height meant for every layout (and grows only if a
// layout needs more), and its opaque content always fills it.
class SettingsDialogSize : private juce::FocusChangeListener,
                           private juce::ComponentListener
{
public:
    SettingsDialogSize();
    ~SettingsDialogSize() override;

    // The dialog's title, as JUCE's plug-in holder gives it.
    static juce::String dialogTitle() { return TRANS ("Audio/MIDI Settings"); }

    // The height the dialog keeps, unless a layout needs more or the display has less.
    static constexpr int preferredHeight = 550;

private:
    juce::Component::SafePointer<juce::DialogWindow> dialog;

    void globalFocusChanged (juce::Component* focused) override;
    void componentMovedOrResized (juce::Component& content, bool wasMoved, bool wasResized) override;
    void keepSize (juce::DialogWindow& window);
    void fillWindow();
};
