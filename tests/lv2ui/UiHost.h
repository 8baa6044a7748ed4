#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A host for the built LV2 window, as an LV2 host embeds it: it loads ZOLQjr_ui.so, makes an X
// window of its own as the window's parent, offers the idle interface, resize, touch, urid:map
// and the options feature (with the display scale, ui:scaleFactor, where one is given), and
// keeps a log of what the window sends. Everything runs on the calling thread, which gives the
// window its time through idle() (and through waitFor, which idles while it waits).
class UiHost
{
public:
    struct Options
    {
        std::string pluginUri;
        bool offerTouch = true;
        bool offerMap = true;
        // The display scale in the options feature at instantiation; none without a value.
        std::optional<float> scaleFactor = std::nullopt;
        // DISPLAY while the window opens, where it is to reach another display than the host's.
        std::optional<std::string> windowDisplay = std::nullopt;
    };

    // What the window sent, in order: a port write or a touch of the host's touch feature.
    struct Event
    {
        enum Kind
        {
            write,
            touch
        } kind;
        uint32_t port;
        float value; // the written value, or 1 grabbed and 0 released
    };

    explicit UiHost (const Options& options);
    ~UiHost();
    UiHost (const UiHost&) = delete;
    UiHost& operator= (const UiHost&) = delete;

    // The window's instance, or false where instantiate refused.
    bool isOpen() const;

    void idle();
    // Idles until the condition holds; false if it never does.
    bool waitFor (const std::function<bool()>& condition);
    // Idles until the window's X window is mapped inside the parent and has told its size.
    bool waitUntilShown();

    void portEvent (uint32_t port, float value);
    // The host's resize of the window (the window's ui:resize extension data).
    int resizeWindow (int width, int height);

    // The window's options interface: whether it offers one, a ui:scaleFactor sent with the
    // given value type (an atom URI), and the scale it reports (none where get fails). The
    // results are LV2_Options_Status bits.
    bool hasOptionsInterface() const;
    uint32_t setScaleFactor (float value, const char* typeUri = "http://lv2plug.in/ns/ext/atom#Float");
    uint32_t setOption (const char* keyUri, float value);
    std::optional<float> scaleFactor() const;

    // What the window shows, through its probe interface.
    float shownValue (uint32_t port) const;
    float needlePosition() const;
    int windowSize() const;
    // A control's centre on the screen.
    bool controlOnScreen (uint32_t port, int& x, int& y) const;
    // A point of the window's X window on the screen.
    bool pointOnScreen (int localX, int localY, int& x, int& y) const;

    // The X window the window gave as its widget, and its size and parent as the X server has them.
    unsigned long widget() const { return widgetWindow; }
    bool isViewable() const;
    bool widgetSize (int& width, int& height) const;
    unsigned long parentOfWidget() const;
    unsigned long parentWindow() const;

    std::vector<Event> events;
    // Every size the window asked for through the host's resize feature.
    std::vector<std::pair<int, int>> requestedSizes;

private:
    struct Native;
    std::unique_ptr<Native> native;
    unsigned long widgetWindow = 0;
};
