/*
 * Drives the preset menu of a real editor and processor without showing a menu: the tests read the
 * items of the PopupMenu that the editor builds and run their actions directly. Saving and
 * deleting go on in the editor's dialog, whose buttons are clicked by code and take effect once
 * the pending messages are delivered. presets() builds the menu anew at each call, so each check
 * sees the ticks and preset files of that moment. HostLog records what the processor's listeners
 * are told, which shows whether a choice sent complete gestures or nothing.
 */
#include "editor/Editor.h"
#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"
#include "processor/Processor.h"
#include "settings/SettingsFile.h"
#include "settings/UserPresetStore.h"
#include "tests/common/ComponentTestSupport.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
// Everything the processor tells its listeners, as the format wrappers hear it: "begin 0",
// "value 0", "end 0" with the parameter's index.
struct HostLog : juce::AudioProcessorListener
{
    juce::StringArray events;

    // The new value is left out and audioProcessorChanged() logs nothing, so two logs compare by
    // kind, index and order alone.
    void add (const char* kind, int index) { events.add (kind + juce::String (" ") + juce::String (index)); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add ("value", index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add ("begin", index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add ("end", index); }
};

// The items of a menu as a user reads them: a tick or a disabled line marked, separators as "--".
juce::StringArray itemsOf (const juce::PopupMenu& menu)
{
    // Submenus are not entered: "Presets" and "Delete" each show as one line. Section headers are
    // skipped. A line that is both ticked and disabled gets both marks, the tick first.
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add ("--");
        else if (! item.isSectionHeader)
            items.add (item.text + (item.isTicked ? " (ticked)" : "") + (item.isEnabled ? "" : " (disabled)"));
    }
    return items;
}

// The result refers into the menu that was passed in. With a temporary menu it lasts to the end of
// the full expression, enough to call its action or copy its submenu, but it must not be kept
// longer. The first item with the text wins. A missing one throws, which fails the test, because
// gtest's ASSERT macros cannot be used in a function that returns a value.
const juce::PopupMenu::Item& itemNamed (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem();
    throw std::runtime_error (("no menu item " + text).toStdString());
}

struct PresetMenuTest : ::testing::Test
{
    PresetMenuTest()
    {
        // The window opens before the log listens, so nothing from building it is recorded.
        open();
        processor.addListener (&host);
    }

    // The log is declared after the processor and destroyed before it, so the processor must let
    // go of it here or it would keep a dangling pointer.
    ~PresetMenuTest() override { processor.removeListener (&host); }

    void open()
    {
        // The old window goes first. The assignment alone would build the new one while the old
        // one still existed, giving the processor two editors at once.
        editor.reset();
        editor = std::make_unique<Editor> (processor);
        editor->setVisible (true);
    }

    // The "Presets" submenu as the panel's right-click shows it now.
    juce::PopupMenu presets() { return *itemNamed (editor->contextMenu(), "Presets").subMenu; }

    void choose (const juce::String& text) { itemNamed (presets(), text).action(); }
    void chooseToDelete (const juce::String& name) { itemNamed (*itemNamed (presets(), "Delete").subMenu, name).action(); }

    InWindowDialog& dialog()
    {
        // Throws rather than following a null pointer, so a dialog that failed to open fails one
        // test and does not end the program.
        if (editor->presetMenu.dialog == nullptr)
            throw std::runtime_error ("no dialog open");
        return *editor->presetMenu.dialog;
    }

    // Types a name into the dialog and clicks its first button, as a user would.
    void saveAs (const juce::String& name)
    {
        // What follows depends on the name: the dialog is gone after a save, but a name that
        // exists or is refused leaves a question open, which the caller has to answer.
        choose ("Save as preset...");
        dialog().field.setText (name);
        answer (0);
    }

    void answer (int button)
    {
        // triggerClick() only posts the click, so the messages must be delivered before the result
        // can be checked. In these dialogs button 0 goes ahead and button 1 cancels.
        dialog().buttons[button]->triggerClick();
        deliverMessages();
    }

    void setValues (float compress, float makeup, int timing)
    {
        *processor.compressParam = compress;
        *processor.makeupParam = makeup;
        *processor.timingParam = timing;
    }

    std::vector<float> values() const
    {
        // In the order COMPRESS, MAKE-UP, timing, with the timing's index as a float so that one
        // vector comparison covers all three.
        return { processor.compressParam->get(), processor.makeupParam->get(), (float) processor.timingParam->getIndex() };
    }

    void writePresetFile (const juce::String& name, const juce::String& attributes) const
    {
        // Writes the file past the store, so that contents the dialog could not produce can be
        // tested. The attributes go in as they are. A failed ASSERT leaves only this helper, not
        // the calling test.
        const auto folder = UserPresetStore().getFolder();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile (name + UserPresetStore::fileSuffix)
                         .replaceWithText ("<ZOLQjrPreset " + attributes + "/>"));
    }

    // The order matters: the temporary home is in place before the processor is built and goes
    // last, while the editor, declared last, is destroyed before the processor it shows.
    TempHome home;
    Processor processor;
    HostLog host;
    std::unique_ptr<Editor> editor;
};

juce::StringArray factoryNames()
{
    juce::StringArray names;
    for (const auto& preset : FactoryPresets::presets)
        names.add (preset.name);
    return names;
}
} // namespace

TEST_F (PresetMenuTest, ThePanelsMenuOffersTheFactoryPresetsThenSavingAndDeleting)
{
    // With no preset saved yet there is a single separator, and nothing to delete.
    auto expected = factoryNames();
    expected.addArray ({ "--", "Save as preset...", "Delete (disabled)" });
    EXPECT_EQ (itemsOf (presets()), expected);
    EXPECT_EQ (itemNamed (presets(), FactoryPresets::presets[0].name).shortcutKeyDescription, FactoryPresets::presets[0].purpose);
    EXPECT_EQ (itemsOf (editor->contextMenu()).joinIntoString (","), "100 % (ticked),125 %,150 %,200 %,--,Presets");
}

TEST_F (PresetMenuTest, AFactoryPresetSetsTheThreeValuesAsCompleteGesturesAndNothingElse)
{
    // Each of the three values has to differ from the preset's beforehand, because a value already
    // held sends nothing and its gesture would be missing from the log. A COMPRESS of 10 starts
    // from 40, one of 30 from 1; timing 2 of three choices starts from 0.
    for (const auto& preset : FactoryPresets::presets)
    {
        SCOPED_TRACE (preset.name);
        // Every value away from the preset's, and POWER and the meter mode away from their defaults.
        setValues (preset.compress < 24.0f ? 40.0f : 1.0f, preset.makeup + 3.0f, (preset.timing + 1) % ParameterTable::numTimingChoices);
        *processor.bypassParam = true;
        *processor.vuModeParam = 1;
        host.events.clear();

        choose (preset.name);

        EXPECT_EQ (values(), (std::vector<float> { ParameterTable::compress.legalValue (preset.compress),
                                                   ParameterTable::makeup.legalValue (preset.makeup), (float) preset.timing }));
        const auto index = [] (juce::AudioProcessorParameter* p) { return juce::String (p->getParameterIndex()); };
        // Nine entries are expected: begin, value and end for one parameter before the next one
        // begins. An interleaved gesture, a missing end or a write to any other parameter makes
        // the lists differ.
        juce::StringArray gestures;
        for (auto* parameter : { (juce::AudioProcessorParameter*) processor.compressParam,
                                 (juce::AudioProcessorParameter*) processor.makeupParam,
                                 (juce::AudioProcessorParameter*) processor.timingParam })
            gestures.addArray ({ "begin " + index (parameter), "value " + index (parameter), "end " + index (parameter) });
        EXPECT_EQ (host.events, gestures);
        EXPECT_TRUE (processor.bypassParam->get());
        EXPECT_EQ (processor.vuModeParam->getIndex(), 1);

        const auto items = itemsOf (presets());
        EXPECT_TRUE (items.contains (juce::String (preset.name) + " (ticked)"));
        // The first and the last "ticked" are at the same place only if there is just one; the
        // check above rules out that there is none.
        EXPECT_EQ (items.joinIntoString ("|").indexOf ("ticked"), items.joinIntoString ("|").lastIndexOf ("ticked")) << "one tick";
    }

    choose (FactoryPresets::presets[0].name);
    // The first choice may have changed values, so its events are dropped and only the repeated
    // choice is judged.
    host.events.clear();
    choose (FactoryPresets::presets[0].name);
    EXPECT_TRUE (host.events.isEmpty()) << "values the parameters hold already send nothing";
}

TEST_F (PresetMenuTest, TheTickStaysUntilAValueMovesWhoeverMovesIt)
{
    const auto& preset = FactoryPresets::presets[0];
    const auto ticked = juce::String (preset.name) + " (ticked)";

    struct Case
    {
        const char* who;
        std::function<void (Processor&)> move;
        bool keepsTick;
    };
    // A host's change of a parameter's normalised value, as the format wrappers make it.
    const auto hostMoves = [] (juce::AudioProcessorParameter& parameter, float step) {
        // The step is in normalised units, a part of the whole range from 0 to 1; a step of 0
        // sends the present value again.
        parameter.setValueNotifyingHost (parameter.getValue() + step);
    };
    // Automation as the VST3 wrapper applies it: the value, then the listeners, no gesture.
    const auto automate = [] (juce::AudioProcessorParameter& parameter, float value) {
        // setValue() alone tells no listener, so the second call is needed for the change to be
        // noticed.
        parameter.setValue (value);
        parameter.sendValueChangedMessageToListeners (value);
    };
    const Case cases[] = {
        { "the host sends back the value it has", [&] (Processor& p) { hostMoves (*p.compressParam, 0.0f); }, true },
        { "POWER", [] (Processor& p) { *p.bypassParam = ! p.bypassParam->get(); }, true },
        { "the meter mode", [] (Processor& p) { *p.vuModeParam = 1 - p.vuModeParam->getIndex(); }, true },
        { "the host moves COMPRESS", [&] (Processor& p) { hostMoves (*p.compressParam, 0.1f); }, false },
        { "automation moves MAKE-UP", [&] (Processor& p) { automate (*p.makeupParam, 0.9f); }, false },
        { "TIME CONSTANTS moved", [] (Processor& p) { *p.timingParam = (p.timingParam->getIndex() + 1) % 3; }, false },
        { "a state restored", [] (Processor& p) {
             // The state is taken from a second processor with a COMPRESS 5 higher, so that
             // loading it moves a value the preset had set.
             Processor other;
             *other.compressParam = p.compressParam->get() + 5.0f;
             juce::MemoryBlock state;
             other.getStateInformation (state);
             p.setStateInformation (state.getData(), (int) state.getSize());
         },
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.who);
        // Each case starts away from the preset, at least in its timing, so the tick has to be
        // earned again and is not left over from the case before.
        setValues (30.0f, 5.0f, (preset.timing + 1) % ParameterTable::numTimingChoices);
        choose (preset.name);
        // Without this, a tick that never appeared would pass as one that was removed.
        ASSERT_TRUE (itemsOf (presets()).contains (ticked));

        c.move (processor);
        EXPECT_EQ (itemsOf (presets()).contains (ticked), c.keepsTick);
    }

    // The user's drag in the window.
    choose (preset.name);
    auto& knob = editor->makeupKnob->knob;
    // Notified synchronously, so the knob's listeners have run by the time the menu is read.
    knob.setValue (knob.getValue() + 1.0, juce::sendNotificationSync);
    EXPECT_FALSE (itemsOf (presets()).contains (ticked));

    // The mark is the processor's: a window opened again shows it.
    choose (preset.name);
    open();
    EXPECT_TRUE (itemsOf (presets()).contains (ticked));
}

TEST_F (PresetMenuTest, SavesListsLoadsAndDeletesTheUsersPresets)
{
    setValues (12.3f, -4.5f, 2);
    saveAs ("  My Vocal ");
    EXPECT_EQ (editor->presetMenu.dialog, nullptr) << "the dialog closes";

    // A user's preset gets a block of its own between the factory presets and the commands, which
    // brings a second separator, and "Delete" is now enabled.
    auto expected = factoryNames();
    expected.addArray ({ "--", "My Vocal (ticked)", "--", "Save as preset...", "Delete" });
    EXPECT_EQ (itemsOf (presets()), expected) << "saved under the name without its spaces, and in use";
    EXPECT_EQ (itemsOf (*itemNamed (presets(), "Delete").subMenu), juce::StringArray ({ "My Vocal" }));

    // Another instance's window sees it the next time its menu opens, and loads it as gestures.
    Processor otherProcessor;
    HostLog otherHost;
    otherProcessor.addListener (&otherHost);
    {
        Editor other (otherProcessor);
        itemNamed (*itemNamed (other.contextMenu(), "Presets").subMenu, "My Vocal").action();
    }
    otherProcessor.removeListener (&otherHost);
    // Compared exactly: saving and loading must give back the same float, not merely a near one.
    EXPECT_EQ (otherProcessor.compressParam->get(), 12.3f);
    EXPECT_EQ (otherProcessor.makeupParam->get(), -4.5f);
    EXPECT_EQ (otherProcessor.timingParam->getIndex(), 2);
    // Three parameters with a begin, a value and an end each; a parameter that was not written
    // would leave fewer than nine.
    EXPECT_EQ (otherHost.events.size(), 9);

    // A name that exists is replaced only when the user says so.
    setValues (40.0f, 1.0f, 0);
    // saveAs() answers only the name dialog. As the name exists, a second question is now open,
    // and the next answer decides about the file.
    saveAs ("My Vocal");
    EXPECT_TRUE (dialog().message.getText().contains ("Replace"));
    answer (1);
    EXPECT_EQ (UserPresetStore().read().presets.at (0).compress, 12.3f) << "cancelled: the file is as it was";
    saveAs ("My Vocal");
    answer (0);
    EXPECT_EQ (UserPresetStore().read().presets.at (0).compress, 40.0f);

    // Return in the name field saves; Escape cancels.
    choose ("Save as preset...");
    dialog().field.setText ("Second");
    dialog().field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverMessages();
    choose ("Save as preset...");
    dialog().field.setText ("Third");
    dialog().field.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    deliverMessages();
    EXPECT_EQ (editor->presetMenu.dialog, nullptr);
    // "My Vocal" and "Second"; the cancelled "Third" has left no file.
    EXPECT_EQ (UserPresetStore().read().presets.size(), 2u);
    EXPECT_TRUE (UserPresetStore().exists ("Second"));

    choose ("My Vocal");
    EXPECT_EQ (values(), (std::vector<float> { 40.0f, 1.0f, 0.0f }));

    // Deleting asks first.
    chooseToDelete ("My Vocal");
    EXPECT_TRUE (dialog().message.getText().contains ("Delete"));
    // Button 1 cancels here as well, so the file must still be there.
    answer (1);
    EXPECT_TRUE (UserPresetStore().exists ("My Vocal"));
    chooseToDelete ("My Vocal");
    answer (0);
    EXPECT_FALSE (UserPresetStore().exists ("My Vocal"));
    EXPECT_FALSE (itemsOf (presets()).contains ("My Vocal"));
    EXPECT_EQ (values(), (std::vector<float> { 40.0f, 1.0f, 0.0f })) << "deleting changes no value";
}

TEST_F (PresetMenuTest, AnItemChosenAfterTheHostClosedTheWindowDoesNothing)
{
    // A menu runs the chosen item's action after it has closed.
    const auto menu = presets();
    // Both menus have to be fetched while the editor exists. They are copies that keep their
    // actions, so those can still be called after the editor is gone and must notice that by
    // themselves.
    const auto sizes = editor->contextMenu();
    const auto before = values();
    editor.reset();
    itemNamed (menu, FactoryPresets::presets[0].name).action();
    itemNamed (menu, "Save as preset...").action();
    itemNamed (sizes, "150 %").action();
    EXPECT_EQ (values(), before);
    EXPECT_TRUE (host.events.isEmpty());
    // 0 means that the settings hold no size, so choosing "150 %" wrote nothing.
    EXPECT_EQ (readWindowSize (getSettingsFile()), 0) << "no size stored";
}

TEST_F (PresetMenuTest, TheDialogOpensInsideTheWindowAndKeepsClicksOffThePanel)
{
    choose ("Save as preset...");
    EXPECT_EQ (dialog().getParentComponent(), editor.get());
    // The button's centre in the editor's coordinates. getComponentAt() returns the topmost
    // component there, which would be the button if the dialog did not cover it.
    const auto powerCentre = editor->getLocalArea (editor->powerButton.get(), editor->powerButton->getLocalBounds()).getCentre();
    EXPECT_EQ (editor->getComponentAt (powerCentre), &dialog()) << "the shade covers the panel";

    editor->setWindowSize (200);
    // The size changes while the dialog is open. Both areas are compared in the editor's
    // coordinates, which takes any scaling between the two into account.
    EXPECT_EQ (editor->getLocalArea (&dialog(), dialog().getLocalBounds()), editor->getLocalBounds()) << "at every size";
    answer (1);
    EXPECT_EQ (editor->presetMenu.dialog, nullptr);
}

TEST_F (PresetMenuTest, ANameThatCouldLeaveTheFolderIsRefusedAndAskedAgain)
{
    const auto folder = UserPresetStore().getFolder();
    // A path to the parent folder, a path into a subfolder, a hidden file, a device name that
    // Windows reserves, and no name at all.
    for (const auto* name : { "../outside", "a/b", ".hidden", "CON", "" })
    {
        SCOPED_TRACE (name);
        saveAs (name);
        ASSERT_NE (editor->presetMenu.dialog, nullptr) << "asked again";
        EXPECT_TRUE (dialog().message.getText().startsWith ("The name")) << dialog().message.getText();
        EXPECT_EQ (dialog().field.getText(), juce::String (name).trim()) << "with the name typed kept for editing";
        // Cancels the repeated question, so that the next name starts with no dialog open.
        answer (1);
    }
    EXPECT_FALSE (folder.exists());
    // Searches the whole temporary home with its subfolders, because a file saved as "../outside"
    // would not be in the preset folder itself.
    EXPECT_EQ (home.path().findChildFiles (juce::File::findFiles, true, "*" + juce::String (UserPresetStore::fileSuffix)).size(), 0);
}

TEST_F (PresetMenuTest, FilesThatAreNoUsablePresetAreCountedOnOneDisabledLineAndChangeNothing)
{
    writePresetFile ("Good", "compress=\"20\" makeup=\"36\" timing=\"2\"");
    struct Case
    {
        const char* name;
        const char* attributes;
    };
    // Each of the first six has one value out of range and two legal ones, so no bad value can
    // hide behind another: 48.1 is just above COMPRESS's end of 48, -12.5 just below MAKE-UP's
    // start of -12, and timing 3 is one past the last index, 2. The last one is not even
    // well-formed XML, since its attribute has no value.
    const Case unusable[] = {
        { "compress above its range", "compress=\"48.1\" makeup=\"0\" timing=\"1\"" },
        { "compress below its range", "compress=\"-1\" makeup=\"0\" timing=\"1\"" },
        { "make-up above its range", "compress=\"10\" makeup=\"99\" timing=\"1\"" },
        { "make-up below its range", "compress=\"10\" makeup=\"-12.5\" timing=\"1\"" },
        { "no such timing", "compress=\"10\" makeup=\"0\" timing=\"3\"" },
        { "negative timing", "compress=\"10\" makeup=\"0\" timing=\"-1\"" },
        { "not a preset", "garbage" },
    };
    for (const auto& c : unusable)
        writePresetFile (c.name, c.attributes);

    // All three differ from the values in "Good", so a preset loaded merely by listing it would
    // show.
    setValues (5.0f, 6.0f, 0);
    host.events.clear();
    const auto items = itemsOf (presets());
    EXPECT_TRUE (items.contains ("Good"));
    // The seven files share one line, "7 preset files could not be read", which cannot be chosen.
    EXPECT_TRUE (items.contains (juce::String (std::size (unusable)) + " preset files could not be read (disabled)"));
    for (const auto& c : unusable)
        EXPECT_FALSE (items.contains (c.name)) << c.name;
    EXPECT_EQ (itemsOf (*itemNamed (presets(), "Delete").subMenu), juce::StringArray ({ "Good" }));
    EXPECT_EQ (values(), (std::vector<float> { 5.0f, 6.0f, 0.0f }));
    EXPECT_TRUE (host.events.isEmpty());

    choose ("Good");
    EXPECT_EQ (values(), (std::vector<float> { 20.0f, 36.0f, 2.0f })) << "the range's ends are in it";
}
