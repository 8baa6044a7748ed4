#pragma once

#include "tests/e2e/ExternalProgram.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A virtual X display of the test's own (Xvfb) with a window manager (openbox, as a desktop's:
// a click focuses and raises a window, Alt+F4 closes one), and the X tools that work it as a
// person would: xdotool for the mouse and keys, xwininfo and ImageMagick's import to look.
class PrivateDesktop
{
public:
    struct Point
    {
        int x, y;
    };

    struct Rectangle
    {
        int x = 0, y = 0, width = 0, height = 0;
        bool contains (const Rectangle& other) const;
        Point at (Point offset) const { return { x + offset.x, y + offset.y }; }
    };

    // Xvfb, openbox, xdotool, xwininfo, xprop and import installed: the tests skip without them.
    static bool isInstalled();

    // Files (logs, the last query's output) in folder.
    explicit PrivateDesktop (const juce::File& folder);
    ~PrivateDesktop();

    // False when the display or the window manager did not start (the reason in log()).
    bool isReady() const { return ready; }
    // DISPLAY, for the programs the test starts on it.
    const ExternalProgram::Environment& environment() const { return variables; }

    // What an X tool prints, or nothing when it fails.
    std::optional<juce::String> query (const std::vector<std::string>& arguments);
    bool xdotool (std::vector<std::string> arguments);

    std::optional<Rectangle> geometry (const juce::String& window);
    // The first visible window whose title starts with this.
    std::optional<juce::String> windowTitled (const juce::String& title);
    // A window's largest descendant of at least this size: where a host embeds a plug-in's window.
    std::optional<Rectangle> largestChildOf (const juce::String& window, int minWidth, int minHeight);
    // The window holding the keyboard focus lies within the area.
    bool keyboardIsWithin (const Rectangle& area);

    bool click (Point at, int clicks = 1, bool alt = false);
    bool drag (Point from, int dy);
    // The screen's colour at a point, 0xRRGGBB.
    std::optional<juce::uint32> pixel (Point at);
    // All three channels of the pixel at least this bright (of 255).
    bool isBrighterThan (Point at, int level);
    bool screenshot (const juce::File& file);

    juce::String log() const;

private:
    juce::File folder;
    ExternalProgram::Environment variables;
    std::unique_ptr<ExternalProgram> display, windowManager;
    bool ready = false;
};
