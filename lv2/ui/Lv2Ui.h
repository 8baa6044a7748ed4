#pragma once

#include "editor/Editor.h"
#include "hostwindow/MessageLoop.h"
#include "lv2/ui/PortBridge.h"
#include "processor/Processor.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <memory>

/** One open LV2 window: the plug-in's Editor over a shadow Processor that processes no audio,
    embedded in the host's X window and connected to the plug-in's ports only. Every call comes
    on the host's UI thread, which runs JUCE's message loop from idle().

    The host's display scale (the ui:scaleFactor option) scales the Editor as the VST3 wrapper
    does, on top of the user's own window size; the sizes told to and taken from the host are
    the X window's pixels. */
class Lv2Ui : private juce::ComponentListener
{
public:
    struct HostFeatures
    {
        /** The host's X window to embed into (ui:parent); null makes a window of its own. */
        void* parentWindow = nullptr;
        const LV2UI_Resize* resize = nullptr;
        const LV2UI_Touch* touch = nullptr;
        /** Needed to understand any option; without it the window keeps a scale of 1. */
        const LV2_URID_Map* map = nullptr;
        /** The options feature's list, ended by an option of key 0. */
        const LV2_Options_Option* options = nullptr;
    };

    /** The smallest and largest host scale taken; other values are refused. */
    static constexpr float minimumScale = 0.25f, maximumScale = 8.0f;

    Lv2Ui (LV2UI_Write_Function write, LV2UI_Controller controller, const HostFeatures& features);
    ~Lv2Ui() override;

    /** The window's X window, for the host. */
    LV2UI_Widget widget() const;

    void portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer);
    int idle();
    /** The host's new size for the window: the nearest size the window offers is taken. */
    int resizeFromHost (int width, int height);

    // The options interface (LV2_Options_Status bits): ui:scaleFactor only.
    uint32_t getOptions (LV2_Options_Option* options) const;
    uint32_t setOptions (const LV2_Options_Option* options);

    // For UiProbe.
    float shownValue (uint32_t port) const;
    float needlePosition() const;
    bool controlCentre (uint32_t port, int& x, int& y) const;
    int windowSize() const;

private:
    /** The X window given to the host: it holds the Editor, scaled, and takes the size it has
        on screen. */
    struct Window : juce::Component
    {
        Window() { setOpaque (true); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    // JUCE is initialised before and shut down after everything below.
    MessageLoop messageLoop;
    Processor shadow;
    PortBridge bridge;
    Window window;
    std::unique_ptr<Editor> editor;
    const LV2UI_Resize* const hostResize;
    // Zero without the host's urid:map: no option is understood then.
    LV2_URID scaleFactorUrid = 0, floatUrid = 0;
    float scale = 1.0f;

    /** The scale an option list sets, or 0 where it sets none: the last valid ui:scaleFactor. */
    float scaleIn (const LV2_Options_Option* options, uint32_t* status = nullptr) const;
    void applyScale (float newScale);
    void fitWindowToEditor();
    const juce::Component* controlOf (uint32_t port) const;
    void reportSize();
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
};
