#include "tests/e2e/EditorDriver.h"

#include "tests/common/WaitUntil.h"

namespace
{
using namespace std::chrono_literals;

PrivateDesktop::Point offset (PrivateDesktop::Point corner, PrivateDesktop::Point p)
{
    return { corner.x + p.x, corner.y + p.y };
}

// An open edit box is light grey (about 200 of 255), the read-out dark (below 100).
constexpr int editBoxLevel = 150;
} // namespace

int EditorDriver::rounds()
{
    return juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("ZOLQJR_SOAK_ROUNDS", "20").getIntValue());
}

EditorDriver::EditorDriver (PrivateDesktop& d, std::function<bool()> lives) : desktop (d), hostLives (std::move (lives))
{
}

juce::String EditorDriver::workRound (Point corner, int round, float compress, float makeup)
{
    if (! desktop.drag (offset (corner, compressKnob), -40 - round) || ! desktop.click (offset (corner, makeupKnob), 2)
        || ! desktop.drag (offset (corner, makeupKnob), 30 + round))
        return "the knobs could not be worked";
    const auto typed = typeInto (corner, compressReadout, compress);
    return typed.isNotEmpty() ? typed : typeInto (corner, makeupReadout, makeup);
}

juce::String EditorDriver::typeInto (Point corner, Point readout, float value)
{
    const auto window = keyboardWindow.value_or (PrivateDesktop::Rectangle { corner.x, corner.y, width, height });
    // Right of the typed text, inside the box.
    const auto editBox = offset (corner, { readout.x + 14, readout.y });
    auto lives = [this] { return hostLives(); };

    // Open: the edit box shows and the window has the keyboard.
    auto opened = [&] { return ! lives() || (desktop.isBrighterThan (editBox, editBoxLevel) && desktop.keyboardIsWithin (window)); };
    if (! desktop.click (offset (corner, readout)))
        return "the read-out could not be clicked";
    // A click whose edit box does not show, or does not keep the keyboard, is made again as a
    // person would make it, and counted (the Ardour soak expects none).
    if (! waitUntil (opened, 20ms, std::chrono::seconds (5)))
    {
        ++lost;
        if (! desktop.click (offset (corner, readout)))
            return "the read-out could not be clicked";
    }
    if (! waitUntil (opened, 20ms) || ! lives())
        return desktop.keyboardIsWithin (window) ? "no edit box" : "the plug-in's window never took the keyboard";
    // All of the box's text, in case a second click has put the caret into it.
    if (! desktop.xdotool ({ "key", "ctrl+a", "type", "--delay", "40", juce::String (value, 1).toStdString() }))
        return "the value could not be typed";
    if (! desktop.xdotool ({ "key", "Return" }))
        return "Return could not be pressed";
    if (! waitUntil ([&] { return ! lives() || ! desktop.isBrighterThan (editBox, editBoxLevel); }, 20ms) || ! lives())
        return "the edit box never closed";
    return {};
}
