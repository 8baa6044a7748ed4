#include "clap/ClapWindow.h"

#include "hostwindow/NearestWindowSize.h"

ClapWindow::ClapWindow (Processor& processor, ResizeRequest resize)
    : editor (std::make_unique<Editor> (processor)), requestResize (std::move (resize))
{
    window.addAndMakeVisible (*editor);
    window.setSize (editor->getWidth(), editor->getHeight());
    editor->addComponentListener (this);
}

ClapWindow::~ClapWindow()
{
    editor->removeComponentListener (this);
    editor.reset();
}

void ClapWindow::setParent (unsigned long parent)
{
    window.addToDesktop (0, (void*) parent);
    window.setVisible (true);
}

void ClapWindow::setVisible (bool shouldBeVisible)
{
    window.setVisible (shouldBeVisible);
}

void ClapWindow::getSize (uint32_t& width, uint32_t& height) const
{
    width = (uint32_t) window.getWidth();
    height = (uint32_t) window.getHeight();
}

int ClapWindow::nearestSize (uint32_t width) const
{
    return nearestWindowSize (Editor::sizeAt (100).x, (double) width);
}

void ClapWindow::adjustSize (uint32_t& width, uint32_t& height) const
{
    const auto size = Editor::sizeAt (nearestSize (width));
    width = (uint32_t) size.x;
    height = (uint32_t) size.y;
}

// Not the user's choice, which only the window's menu makes: nothing is written to the settings.
void ClapWindow::setSize (uint32_t width, uint32_t)
{
    const juce::ScopedValueSetter<bool> fromHost (resizingForHost, true);
    editor->setWindowSize (nearestSize (width));
}

void ClapWindow::dispatchPending()
{
    messageLoop.dispatchPending();
}

unsigned long ClapWindow::xWindow() const
{
    return (unsigned long) window.getWindowHandle();
}

// The Editor's own size sizes the window; a change the host did not ask for (the window's menu)
// goes to the host.
void ClapWindow::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (! wasResized)
        return;
    window.setSize (editor->getWidth(), editor->getHeight());
    if (! resizingForHost && requestResize != nullptr)
        requestResize ((uint32_t) window.getWidth(), (uint32_t) window.getHeight());
}
