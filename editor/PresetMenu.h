#pragma once

#include "editor/InWindowDialog.h"
#include "processor/PresetInUse.h"
#include "processor/Processor.h"
#include "settings/UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The "Presets" submenu of the panel's context menu: the factory presets, then the user's own,
// with a tick at the one in use; "Save as preset..." and "Delete". A preset chosen sets COMPRESS,
// MAKE-UP and TIME CONSTANTS, each as one complete gesture, and leaves POWER and the meter mode
// alone. The user's presets are read afresh each time the menu is built, so that a preset saved
// in another window shows up; files that are not usable presets are named by one disabled line.
// The questions it asks (a new preset's name, replacing or deleting one) open inside the window.
class PresetMenu
{
public:
    PresetMenu (Processor& processor, juce::Component& window);

    juce::PopupMenu menu();

    // What the menu's items do, reachable for tests.
    void choose (const PresetInUse::Preset& preset, const PresetInUse::Values& values);
    void askForName (const juce::String& proposedName, const juce::String& problem);
    // Saves the front panel's values under the name, asking before a preset of that name is replaced.
    void save (const juce::String& name);
    void askToDelete (const juce::String& name);

    UserPresetStore store;
    // The question being asked, if any: a child of the window, covering it.
    std::unique_ptr<InWindowDialog> dialog;

private:
    Processor& processor;
    juce::Component& window;

    std::function<void()> whileOpen (std::function<void()> action);
    void write (const juce::String& name);
    void ask (const juce::String& message, const juce::StringArray& buttons, std::optional<juce::String> field,
              InWindowDialog::Answer answer);
    void tell (const juce::String& message);
    void closeDialog();
};
