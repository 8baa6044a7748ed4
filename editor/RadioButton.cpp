/*
 * Keeps three click zones and one choice parameter in step both ways. A click writes the index of
 * the button now on as one gesture; a 100 ms timer switches on the button at the parameter's index
 * without notification, so polling writes nothing back.
 */
#include "editor/RadioButton.h"

#include "editor/CompleteGesture.h"

namespace
{
constexpr int radioGroup = 4444;

// Each button is joined to its neighbours.
constexpr int buttonEdges[] = { juce::Button::ConnectedOnRight,
                                juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                                juce::Button::ConnectedOnLeft };
} // namespace

RadioButton::RadioButton (juce::AudioParameterChoice* parameterToControl)
    : parameter (parameterToControl)
{
    setBufferedToImage (true);

    for (const auto edges : buttonEdges)
    {
        auto* button = buttons.add (new TextButton_Radio ({}));
        button->setRadioGroupId (radioGroup);
        button->setWantsKeyboardFocus (false);
        button->setConnectedEdges (edges);
        button->addListener (this);
        addAndMakeVisible (button);
    }

    startTimer (100);
    // Comes after the buttons are made, since it calls resized(), which divides by their number.
    setSize (95, 100);
}

void RadioButton::paint (juce::Graphics&)
{
}

void RadioButton::resized()
{
    // Whole pixels: a width of 95 gives 31 each and leaves 2 unused at the right.
    const auto width = getWidth() / buttons.size();

    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (i * width, 0, width, getHeight());
}

void RadioButton::timerCallback()
{
    // An index without a button gives a null pointer here and changes nothing.
    if (auto* button = buttons[parameter->getIndex()]; button != nullptr && ! button->getToggleState())
        button->setToggleState (true, juce::dontSendNotification);
}

void RadioButton::buttonClicked (juce::Button* button)
{
    // The radio group also reports the button it switched off; only the one now on writes.
    if (button->getToggleState())
        CompleteGesture::write (*parameter, buttons.indexOf (static_cast<TextButton_Radio*> (button)));
}
