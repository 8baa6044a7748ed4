/*
 * Presses mouse buttons and keys on a combo box and checks which item ends up selected and how
 * often its menu was asked to open. Each test fills a fresh counting box, sets a starting
 * selection without notification, sends input straight to the box's handlers and reads back the
 * selection and the popup count. No message loop or real window takes part.
 */
#include "editor/ComboBox_Quillmoor.h"
#include "tests/editor/MouseEvents.h"

#include <gtest/gtest.h>

namespace
{
// Counts menu openings instead of showing a menu window.
struct CountingComboBox : ComboBox_Quillmoor
{
    // The size puts the press at (30, 10) in the table test at the centre of the box.
    CountingComboBox() : ComboBox_Quillmoor ("combo") { setSize (60, 20); }
    void showPopup() override { ++popupsShown; }
    int popupsShown = 0;
};

// Ids are the index plus 1, because JUCE keeps id 0 for "nothing selected". numItems can be at
// most 3, the number of names.
void addItems (juce::ComboBox& box, int numItems)
{
    const juce::StringArray names { "GR", "OUT", "THIRD" };
    for (int i = 0; i < numItems; ++i)
        box.addItem (names[i], i + 1);
}

const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
const juce::ModifierKeys altRight { juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier };
const juce::ModifierKeys middle { juce::ModifierKeys::middleButtonModifier };
} // namespace

TEST (ComboBox_Quillmoor, ClicksFlipTwoItemsStepThroughMoreAndOpenTheMenuOnLeft)
{
    struct Case
    {
        const char* what;
        int numItems;
        int selectedBefore; // -1: nothing selected
        juce::ModifierKeys mods;
        int selectedAfter;
        int popups;
    };

    // Right clicks step forward and Option right clicks step back, both wrapping: of three items,
    // 2 goes to 0 and 0 goes to 2. With nothing selected, forward lands on the first item and back
    // on the last. With two items both directions reach the same item, so Option changes nothing
    // there.
    const Case cases[] = {
        { "two items, left click on first", 2, 0, left, 1, 0 },
        { "two items, left click on second", 2, 1, left, 0, 0 },
        { "two items, right click", 2, 0, right, 1, 0 },
        { "two items, Option right click", 2, 0, altRight, 1, 0 },
        { "two items, Option right click on second", 2, 1, altRight, 0, 0 },
        { "two items, middle click", 2, 0, middle, 0, 0 },
        { "two items, nothing selected, left click", 2, -1, left, 0, 0 },
        { "three items, left click", 3, 0, left, 0, 1 },
        { "three items, right click", 3, 0, right, 1, 0 },
        { "three items, right click on last wraps", 3, 2, right, 0, 0 },
        { "three items, Option right click on first wraps", 3, 0, altRight, 2, 0 },
        { "three items, Option right click on second", 3, 1, altRight, 0, 0 },
        { "three items, nothing selected, right click", 3, -1, right, 0, 0 },
        { "three items, nothing selected, Option right click", 3, -1, altRight, 2, 0 },
        { "one item, left click", 1, 0, left, 0, 1 },
        { "no items, right click", 0, -1, right, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A new box for each case starts the popup count at 0 and carries no selection over.
        CountingComboBox box;
        addItems (box, c.numItems);
        // Index -1 matches no item and leaves the selection empty.
        box.setSelectedItemIndex (c.selectedBefore, juce::dontSendNotification);

        box.mouseDown (MouseEvents::at (box, { 30.0f, 10.0f }, c.mods));

        EXPECT_EQ (box.getSelectedItemIndex(), c.selectedAfter);
        EXPECT_EQ (box.popupsShown, c.popups);
    }
}

TEST (ComboBox_Quillmoor, TwoLeftClicksGoThereAndBack)
{
    CountingComboBox box;
    addItems (box, 2);
    box.setSelectedId (1, juce::dontSendNotification);

    MouseEvents::click (box, left);
    EXPECT_EQ (box.getText(), "OUT");
    MouseEvents::click (box, left);
    EXPECT_EQ (box.getText(), "GR");
}

TEST (ComboBox_Quillmoor, IgnoresTheKeyboard)
{
    CountingComboBox box;
    addItems (box, 3);
    // Starting on the middle of three items, a step in either direction would show.
    box.setSelectedItemIndex (1, juce::dontSendNotification);

    EXPECT_FALSE (box.getWantsKeyboardFocus());

    for (auto key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey,
                      juce::KeyPress::rightKey, juce::KeyPress::returnKey })
        EXPECT_FALSE (box.keyPressed (juce::KeyPress (key)));

    EXPECT_EQ (box.getSelectedItemIndex(), 1);
    EXPECT_EQ (box.popupsShown, 0);
}

TEST (ComboBox_Quillmoor, TooltipReachesTheInnerLabel)
{
    CountingComboBox box;
    box.setTooltip ("Meter mode");

    EXPECT_EQ (box.getTooltip(), "Meter mode");

    // Counting the labels keeps the loop from passing without having checked one.
    int labels = 0;
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            ++labels;
            EXPECT_EQ (label->getTooltip(), "Meter mode");
        }
    EXPECT_EQ (labels, 1);
}
