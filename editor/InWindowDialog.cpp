#include "editor/InWindowDialog.h"

#include "editor/Palette.h"

#include <utility>

namespace
{
constexpr int boxWidth = 380, margin = 12, rowHeight = 24, buttonWidth = 90;
// The panel shows through the shade, dimmed.
constexpr juce::uint32 shade = 0xa0000000;
} // namespace

InWindowDialog::InWindowDialog (const juce::String& messageText, const juce::StringArray& buttonNames,
                                std::optional<juce::String> fieldText, Answer answerToGive)
    : answer (std::move (answerToGive)), hasField (fieldText.has_value())
{
    message.setText (messageText, juce::dontSendNotification);
    message.setJustificationType (juce::Justification::topLeft);
    message.setColour (juce::Label::textColourId, juce::Colour (Palette::lightGrey));
    addAndMakeVisible (message);

    if (hasField)
    {
        // Dark text on light grey, as the read-outs' edit boxes.
        field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (Palette::lightGrey));
        field.setColour (juce::TextEditor::textColourId, juce::Colour (Palette::nearBlack).withAlpha (1.0f));
        field.setColour (juce::TextEditor::highlightColourId, juce::Colour (Palette::nearBlack).withAlpha (0.3f));
        field.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (Palette::nearBlack).withAlpha (1.0f));
        field.setColour (juce::CaretComponent::caretColourId, juce::Colour (Palette::nearBlack).withAlpha (1.0f));
        field.setText (*fieldText, false);
        field.setSelectAllWhenFocused (true);
        field.onReturnKey = [this] { choose (0); };
        field.onEscapeKey = [this] { choose (buttons.size() - 1); };
        addAndMakeVisible (field);
    }

    for (int i = 0; i < buttonNames.size(); ++i)
    {
        auto* button = buttons.add (new juce::TextButton (buttonNames[i]));
        button->onClick = [this, i] { choose (i); };
        addAndMakeVisible (button);
    }

    setWantsKeyboardFocus (true);
}

juce::Rectangle<int> InWindowDialog::box() const
{
    const auto height = margin * 5 + rowHeight * (hasField ? 4 : 3);
    return getLocalBounds().withSizeKeepingCentre (juce::jmin (boxWidth, getWidth()), juce::jmin (height, getHeight()));
}

void InWindowDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (shade));
    g.setColour (juce::Colour (Palette::nearBlack).withAlpha (1.0f));
    g.fillRect (box());
    g.setColour (juce::Colour (Palette::lightGrey));
    g.drawRect (box());
}

void InWindowDialog::resized()
{
    auto area = box().reduced (margin);
    auto buttonRow = area.removeFromBottom (rowHeight);
    area.removeFromBottom (margin / 2);
    if (hasField)
    {
        field.setBounds (area.removeFromBottom (rowHeight));
        area.removeFromBottom (margin);
    }
    message.setBounds (area);

    for (int i = buttons.size(); --i >= 0;)
    {
        buttons[i]->setBounds (buttonRow.removeFromRight (buttonWidth));
        buttonRow.removeFromRight (margin / 2);
    }
}

bool InWindowDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
        choose (0);
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
        choose (buttons.size() - 1);
    else
        return false;
    return true;
}

void InWindowDialog::takeKeyboard()
{
    auto& target = hasField ? static_cast<juce::Component&> (field) : *this;
    target.grabKeyboardFocus();

    // The window's X focus event often arrives after this (the menu that opened the dialog had
    // the keyboard), and JUCE then gives the keys back to the control that had them when the
    // window last lost the focus, behind the dialog, where typing goes nowhere. A loss and a
    // gain told to the window's peer now make the dialog the one it gives them back to.
    if (auto* peer = getPeer(); peer != nullptr && target.hasKeyboardFocus (false))
    {
        peer->handleFocusLoss();
        peer->handleFocusGain();
    }
}

void InWindowDialog::choose (int button)
{
    if (button < 0 || button >= buttons.size() || answer == nullptr)
        return;

    // Taken out first: the answer may delete the dialog, and must run once only.
    const auto text = field.getText();
    const auto toGive = std::exchange (answer, nullptr);
    toGive (button, text);
}
