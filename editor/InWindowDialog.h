#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// A question asked inside the plug-in's window: a message, a text field where one is wanted,
// and a row of buttons, over a shade that keeps clicks off the panel while it is open. It is a
// child of the window, not a window of its own, so it takes the keyboard however the host gives
// it to the plug-in's window, and it blocks no other window. Return chooses the first button,
// Escape the last.
class InWindowDialog : public juce::Component
{
public:
    // The chosen button's index and the field's text. The dialog may be deleted inside it.
    using Answer = std::function<void (int button, const juce::String& text)>;

    InWindowDialog (const juce::String& message, const juce::StringArray& buttonNames,
                    std::optional<juce::String> fieldText, Answer answer);

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseDown (const juce::MouseEvent&) override {}

    // Gives the keyboard to the field, or to the dialog where it has none, for keys typed at once.
    void takeKeyboard();

    // Answers as a click on the button would.
    void choose (int button);

    // Reachable so that tests can work the dialog as a user would.
    juce::Label message;
    juce::TextEditor field;
    juce::OwnedArray<juce::TextButton> buttons;

private:
    Answer answer;
    const bool hasField;

    juce::Rectangle<int> box() const;
};
