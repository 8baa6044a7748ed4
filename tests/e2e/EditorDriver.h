#pragma once

#include "tests/e2e/PrivateDesktop.h"

#include <functional>
#include <optional>

// The plug-in's window worked on a desktop as a person works it, at its standard size: knobs
// dragged and double-clicked, values typed into the read-outs. Each step returns what went
// wrong, or nothing.
class EditorDriver
{
public:
    using Point = PrivateDesktop::Point;

    // The controls, from the window's corner.
    static constexpr Point compressKnob { 144, 126 }, makeupKnob { 576, 126 };
    static constexpr Point compressReadout { 144, 200 }, makeupReadout { 576, 200 };
    static constexpr int width = 721, height = 296;

    // How many rounds a soak test works the window: ZOLQJR_SOAK_ROUNDS, 20 unless set.
    static int rounds();

    // hostLives: false once the program showing the window has died, which ends every wait.
    EditorDriver (PrivateDesktop& desktop, std::function<bool()> hostLives);

    // Where the keyboard focus must be for typing: by default the Editor's own window (a host
    // embeds it); a top-level window of the plug-in's own (the Standalone's) takes it itself.
    void keyboardGoesTo (PrivateDesktop::Rectangle window) { keyboardWindow = window; }

    // Drags COMPRESS away by a distance that changes with the round, resets MAKE-UP with a
    // double-click and drags it, then types both values into their read-outs.
    juce::String workRound (Point corner, int round, float compress, float makeup);

    // Clicks a read-out, waits until the edit box shows and its window has the keyboard, types
    // the value and Return, and waits until the edit box has closed: as a person sees the value
    // taken before going on (a host may take the window away, for its generic view, before the
    // plug-in has read the keys still queued for it).
    juce::String typeInto (Point corner, Point readout, float value);

    // Clicks on a read-out that had to be made again.
    int lostClicks() const { return lost; }

private:
    PrivateDesktop& desktop;
    std::function<bool()> hostLives;
    std::optional<PrivateDesktop::Rectangle> keyboardWindow;
    int lost = 0;
};
