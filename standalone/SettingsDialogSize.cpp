#include "standalone/SettingsDialogSize.h"

SettingsDialogSize::SettingsDialogSize()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

SettingsDialogSize::~SettingsDialogSize()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    if (dialog != nullptr)
        if (auto* content = dialog->getContentComponent())
            content->removeComponentListener (this);
}

// The plug-in holder opens the dialog from two places (the Options menu and the notification
// bar's "Settings..."), and the dialog takes the keyboard focus when it opens: the focus is
// where the dialog is found.
void SettingsDialogSize::globalFocusChanged (juce::Component* focused)
{
    if (focused == nullptr)
        return;

    auto* window = dynamic_cast<juce::DialogWindow*> (focused->getTopLevelComponent());

    if (window != nullptr && window != dialog.getComponent() && window->getName() == dialogTitle()
        && window->getContentComponent() != nullptr)
        keepSize (*window);
}

void SettingsDialogSize::keepSize (juce::DialogWindow& window)
{
    if (dialog != nullptr)
        if (auto* content = dialog->getContentComponent())
            content->removeComponentListener (this);

    dialog = &window;
    auto* content = window.getContentComponent();

    // The same content, still owned by the window, which no longer follows its size.
    window.setContentOwned (content, false);

    auto height = juce::jmax (preferredHeight, window.getHeight());

    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window.getScreenBounds()))
        height = juce::jmin (height, display->userArea.getHeight());

    window.setSize (window.getWidth(), height);
    content->addComponentListener (this);
    fillWindow();
}

// The content makes itself as tall as its layout after each change; it is stretched back to
// the window's height (a layout that needs more makes the window taller), so that the content
// paints every pixel of the window.
void SettingsDialogSize::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        fillWindow();
}

void SettingsDialogSize::fillWindow()
{
    if (dialog == nullptr)
        return;

    auto* content = dialog->getContentComponent();
    auto border = dialog->getContentComponentBorder();
    auto area = border.subtractedFrom (dialog->getLocalBounds());

    if (content->getHeight() > area.getHeight())
    {
        dialog->setSize (dialog->getWidth(), content->getHeight() + border.getTopAndBottom());
        area = border.subtractedFrom (dialog->getLocalBounds());
    }

    if (content->getBounds() != area)
        content->setBounds (area);
}
