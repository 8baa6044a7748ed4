#pragma once

#include "editor/Editor.h"
#include "hostwindow/MessageLoop.h"
#include "processor/Processor.h"

#include <functional>
#include <memory>

/** The plug-in's open window: the Editor of the instance's own Processor, embedded in the
    host's X window. Every call comes on the host's main thread, which runs JUCE's message loop
    from the host's timer (dispatchPending). The sizes are the Editor's window sizes; a host's
    size snaps to the nearest. */
class ClapWindow : private juce::ComponentListener
{
public:
    /** Called with the window's new size when the Editor's own size changes (its menu). */
    using ResizeRequest = std::function<void (uint32_t width, uint32_t height)>;

    ClapWindow (Processor& processor, ResizeRequest requestResize);
    ~ClapWindow() override;

    void setParent (unsigned long xWindow);
    void setVisible (bool shouldBeVisible);
    void getSize (uint32_t& width, uint32_t& height) const;
    /** The offered size nearest to the given one, into it. */
    void adjustSize (uint32_t& width, uint32_t& height) const;
    void setSize (uint32_t width, uint32_t height);
    void dispatchPending();

    /** The window's X window, for the tests' host. */
    unsigned long xWindow() const;
    Editor& getEditor() const { return *editor; }

private:
    struct Window : juce::Component
    {
        Window() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    // JUCE is initialised before and shut down after everything below.
    MessageLoop messageLoop;
    Window window;
    std::unique_ptr<Editor> editor;
    const ResizeRequest requestResize;
    bool resizingForHost = false;

    int nearestSize (uint32_t width) const;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
};
