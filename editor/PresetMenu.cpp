/*
 * Builds the preset menu and carries out what is chosen in it. Each call of menu() reads the
 * user's store afresh, ticks the preset in use and gives the items actions that run only while the
 * window exists. Loading writes three parameters; saving and deleting ask through a dialog placed
 * in the window, one at a time. A save goes from askForName to save, which may ask for the name
 * again or for leave to replace, and ends in write.
 */
#include "editor/PresetMenu.h"

#include "editor/CompleteGesture.h"
#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"

namespace
{
bool within (const ParameterTable::Range& range, float value)
{
    // Both limits count as inside; a NaN fails the comparisons and so is out of range.
    return value >= range.minimum && value <= range.maximum;
}

// A user's preset's values on the parameters' steps, or nothing where one is out of range.
std::optional<PresetInUse::Values> usableValues (const UserPresetStore::Preset& preset)
{
    // One value out of range rejects the whole preset, so it is never loaded in part.
    if (! within (ParameterTable::compress, preset.compress) || ! within (ParameterTable::makeup, preset.makeup)
        || preset.timing < 0 || preset.timing >= ParameterTable::numTimingChoices)
        return std::nullopt;

    return PresetInUse::Values { ParameterTable::compress.legalValue (preset.compress),
                                 ParameterTable::makeup.legalValue (preset.makeup),
                                 ParameterTable::choiceIndex ((float) preset.timing, ParameterTable::numTimingChoices,
                                                              ParameterTable::defaultTimingChoice) };
}

juce::String unreadableLine (int count)
{
    return juce::String (count) + (count == 1 ? " preset file could not be read" : " preset files could not be read");
}

const juce::String savePrompt = "Save COMPRESS, MAKE-UP and TIME CONSTANTS as a preset named:";
} // namespace

PresetMenu::PresetMenu (Processor& processorToEdit, juce::Component& windowToAskIn)
    : processor (processorToEdit), window (windowToAskIn)
{
}

juce::PopupMenu PresetMenu::menu()
{
    const auto inUse = processor.presetInUse->current();
    const auto isInUse = [&inUse] (bool factory, const juce::String& name) {
        // The kind is compared as well as the name, so a user's preset named like a factory one
        // does not tick both.
        return inUse && inUse->factory == factory && inUse->name == name;
    };

    juce::PopupMenu menu;
    for (const auto& preset : FactoryPresets::presets)
    {
        juce::PopupMenu::Item item (preset.name);
        item.setTicked (isInUse (true, preset.name));
        // The purpose, drawn at the item's right in place of a shortcut.
        item.shortcutKeyDescription = preset.purpose;
        item.setAction (whileOpen ([this, preset] {
            choose ({ true, preset.name }, { preset.compress, preset.makeup, preset.timing });
        }));
        menu.addItem (item);
    }

    const auto contents = store.read();
    // Starts with the files the store could not read; presets with unusable values are added
    // below, so one line reports both.
    auto unreadable = contents.unreadable.size();
    juce::PopupMenu deleteMenu;
    bool separated = false;
    for (const auto& preset : contents.presets)
    {
        const auto values = usableValues (preset);
        if (! values)
        {
            ++unreadable;
            continue;
        }

        // exchange returns the old value, so the separator is added before the first usable preset
        // only, and not at all when there is none.
        if (! std::exchange (separated, true))
            menu.addSeparator();
        // The values are copied into the action now, so the choice loads what was read when the
        // menu was built, without returning to the file.
        menu.addItem (preset.name, true, isInUse (false, preset.name),
                      whileOpen ([this, name = preset.name, values = *values] { choose ({ false, name }, values); }));
        deleteMenu.addItem (preset.name, whileOpen ([this, name = preset.name] { askToDelete (name); }));
    }

    if (unreadable > 0)
    {
        menu.addSeparator();
        menu.addItem (unreadableLine (unreadable), false, false, nullptr);
    }

    menu.addSeparator();
    menu.addItem ("Save as preset...", whileOpen ([this] {
                      // Asked again when the item is chosen. A user's preset proposes its own
                      // name, ready to be replaced; a factory preset or none leaves the field
                      // empty.
                      const auto inUseNow = processor.presetInUse->current();
                      askForName (inUseNow && ! inUseNow->factory ? inUseNow->name : juce::String(), {});
                  }));
    menu.addSubMenu ("Delete", deleteMenu, deleteMenu.getNumItems() > 0);
    return menu;
}

// A menu runs its items' actions after it has closed, by which time the host may have closed
// the window too.
std::function<void()> PresetMenu::whileOpen (std::function<void()> action)
{
    // Only the window is tested, so an action that captures this relies on the PresetMenu living
    // as long as the window does.
    return [open = juce::Component::SafePointer<juce::Component> (&window), action = std::move (action)] {
        if (open != nullptr)
            action();
    };
}

void PresetMenu::choose (const PresetInUse::Preset& preset, const PresetInUse::Values& values)
{
    processor.presetInUse->mark (preset, values);
    CompleteGesture::write (*processor.compressParam, values.compress);
    CompleteGesture::write (*processor.makeupParam, values.makeup);
    CompleteGesture::write (*processor.timingParam, values.timing);
}

void PresetMenu::askForName (const juce::String& proposedName, const juce::String& problem)
{
    ask ((problem.isEmpty() ? juce::String() : problem + "\n") + savePrompt, { "Save", "Cancel" }, proposedName,
         [this] (int button, const juce::String& text) {
             // Closed first, because save may open another dialog in the same member, which
             // closing afterwards would destroy. The text and this function outlast the dialog,
             // since InWindowDialog::choose holds both in locals.
             closeDialog();
             if (button == 0)
                 save (text);
         });
}

void PresetMenu::save (const juce::String& typedName)
{
    const auto name = UserPresetStore::trimmedName (typedName);
    // The trimmed name is the one checked, stored and, after a problem, proposed again.
    if (const auto problem = UserPresetStore::problemWithName (name); problem.isNotEmpty())
    {
        askForName (name, problem);
        return;
    }

    if (! store.exists (name))
    {
        write (name);
        return;
    }

    ask ("A preset named \"" + name + "\" exists already. Replace it?", { "Replace", "Cancel" }, std::nullopt,
         [this, name] (int button, const juce::String&) {
             closeDialog();
             // Cancel leaves the existing preset as it is and does not ask for another name.
             if (button == 0)
                 write (name);
         });
}

void PresetMenu::write (const juce::String& name)
{
    // Read after the questions are answered, so changes made while a dialog was open are saved
    // too.
    const PresetInUse::Values values { processor.compressParam->get(), processor.makeupParam->get(),
                                       processor.timingParam->getIndex() };
    if (store.write ({ name, values.compress, values.makeup, values.timing }))
    {
        // Marked only once the file is written, so a failed save leaves the preset in use as it
        // was.
        processor.presetInUse->mark ({ false, name }, values);
        return;
    }

    tell ("The preset could not be saved in " + store.getFolder().getFullPathName() + ".");
}

void PresetMenu::askToDelete (const juce::String& name)
{
    ask ("Delete the preset \"" + name + "\"? This cannot be undone.", { "Delete", "Cancel" }, std::nullopt,
         [this, name] (int button, const juce::String&) {
             closeDialog();
             if (button == 0 && ! store.remove (name))
                 tell ("The preset \"" + name + "\" could not be deleted from " + store.getFolder().getFullPathName() + ".");
         });
}

void PresetMenu::ask (const juce::String& message, const juce::StringArray& buttons, std::optional<juce::String> field,
                      InWindowDialog::Answer answer)
{
    // Replaces any dialog still open, whose answer is then never given.
    dialog = std::make_unique<InWindowDialog> (message, buttons, std::move (field), std::move (answer));
    window.addAndMakeVisible (*dialog);
    // The window lays the dialog out over itself, as its other children.
    window.resized();
    // Comes last, as JUCE gives the keyboard focus only to a component that is showing.
    dialog->takeKeyboard();
}

void PresetMenu::tell (const juce::String& message)
{
    // The single button is both first and last, so Return and Escape both dismiss the message.
    ask (message, { "OK" }, std::nullopt, [this] (int, const juce::String&) { closeDialog(); });
}

void PresetMenu::closeDialog()
{
    dialog.reset();
}
