#pragma once

#include "editor/Editor.h"
#include "lv2/ui/MessageLoop.h"
#include "lv2/ui/PortBridge.h"
#include "processor/Processor.h"

#include <lv2/ui/ui.h>

#include <memory>

/** One open LV2 window: the plug-in's Editor over a shadow Processor that processes no audio,
    embedded in the host's X window and connected to the plug-in's ports only. Every call comes
    on the host's UI thread, which runs JUCE's message loop from idle(). */
class Lv2Ui : private juce::ComponentListener
{
public:
    struct HostFeatures
    {
        /** The host's X window to embed into (ui:parent); null makes a window of its own. */
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
    };

    Lv2Ui (LV2UI_Write_Function write, LV2UI_Controller controller, const HostFeatures& features);
    ~Lv2Ui() override;

    /** The window's X window, for the host. */
    LV2UI_Widget widget() const;

    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    int idle();
    /** The host's new size for the window: the nearest size the window offers is taken. */
    int resizeFromHost (int width, int height);

    // For UiInspection.
    float shownValue (uint32_t port) const;
    float needlePosition() const;
    bool controlCentre (uint32_t port, int& x, int& y) const;
    int windowSize() const;

private:
    // JUCE is initialised before and shut down after everything below.
    MessageLoop messageLoop;
    Processor shadow;
    PortBridge bridge;
    std::unique_ptr<Editor> editor;
    const LV2UI_Resize* const hostResize;

    const juce::Component* controlOf (uint32_t port) const;
    void reportSize();
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
};
