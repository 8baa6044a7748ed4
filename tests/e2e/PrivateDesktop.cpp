/*
 * Runs an X server and a window manager as child processes, then works the screen through
 * short-lived X tools and parses the text they print. The constructor must learn the server's
 * display number first, because the window manager and each later tool find the screen through the
 * same variables. Looking, clicking and dragging all go through query, which keeps its output in
 * one file, so two calls must not overlap. A tool that fails comes back as an empty optional or
 * false.
 */
#include "tests/e2e/PrivateDesktop.h"

#include "tests/common/WaitUntil.h"

namespace
{
// Reads the integer after the label and stops at the first character that is no digit, so the
// lines that follow do no harm. A label that is not there gives 0, not an error.
int number (const juce::String& text, const char* label)
{
    return text.fromFirstOccurrenceOf (label, false, false).trim().getIntValue();
}

// Xvfb prints the display number it chose once it accepts clients (among its complaints).
juce::String displayNumber (const juce::String& log)
{
    // Only a line made of digits alone counts, which passes over messages that merely contain a
    // number. The test for empty is needed because containsOnly is true of an empty string.
    for (const auto& line : juce::StringArray::fromLines (log))
        if (line.trim().isNotEmpty() && line.trim().containsOnly ("0123456789"))
            return line.trim();
    return {};
}
} // namespace

// Edges may touch, so a rectangle contains itself: with x 10 and width 100, another may reach as
// far as 110.
bool PrivateDesktop::Rectangle::contains (const Rectangle& other) const
{
    return other.x >= x && other.y >= y && other.x + other.width <= x + width && other.y + other.height <= y + height;
}

bool PrivateDesktop::isInstalled()
{
    // The paths are fixed when the tests are built; one empty path is enough for false, and the
    // disk is not searched here.
    for (const auto* tool : { ZOLQJR_XVFB, ZOLQJR_OPENBOX, ZOLQJR_XDOTOOL, ZOLQJR_XWININFO, ZOLQJR_XPROP, ZOLQJR_IMPORT })
        if (juce::String (tool).isEmpty())
            return false;
    return true;
}

PrivateDesktop::PrivateDesktop (const juce::File& f) : folder (f)
{
    // With -displayfd 1 the server picks a free display number itself and writes it to its
    // standard output, which the log receives, so desktops running side by side do not collide.
    display = std::make_unique<ExternalProgram> (
        std::vector<std::string> { ZOLQJR_XVFB, "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp" },
        ExternalProgram::Environment {}, folder.getChildFile ("xvfb.log"));
    if (! display->waitForLog ([] (const juce::String& log) { return displayNumber (log).isNotEmpty(); }, 120000))
        return;
    variables["DISPLAY"] = ":" + displayNumber (display->logText()).toStdString();

    windowManager = std::make_unique<ExternalProgram> (
        std::vector<std::string> { ZOLQJR_OPENBOX, "--config-file", ZOLQJR_OPENBOX_CONFIG }, variables,
        folder.getChildFile ("openbox.log"));
    // openbox manages the screen once the root window names a window manager's window; a
    // window mapped before would stay unmanaged.
    ready = waitUntil (
                [this] {
                    // The wait also ends when openbox dies, so a failed start does not use up the
                    // whole timeout; isRunning then tells the two outcomes apart.
                    const auto check = query ({ ZOLQJR_XPROP, "-root", "_NET_SUPPORTING_WM_CHECK" });
                    return ! windowManager->isRunning() || (check && check->contains ("window id"));
                },
                std::chrono::milliseconds (50))
            && windowManager->isRunning();
}

PrivateDesktop::~PrivateDesktop()
{
    // The window manager is a client of the display, so it has to go while the server still runs.
    windowManager.reset();
    display.reset();
}

std::optional<juce::String> PrivateDesktop::query (const std::vector<std::string>& arguments)
{
    const auto output = folder.getChildFile ("query.log");
    if (ExternalProgram::run (arguments, variables, output, 60000) != 0)
        return std::nullopt;
    return output.loadFileAsString();
}

bool PrivateDesktop::xdotool (std::vector<std::string> arguments)
{
    // Callers pass only xdotool's own commands, and may chain several in one call.
    arguments.insert (arguments.begin(), ZOLQJR_XDOTOOL);
    return query (arguments).has_value();
}

std::optional<PrivateDesktop::Rectangle> PrivateDesktop::geometry (const juce::String& window)
{
    const auto info = query ({ ZOLQJR_XWININFO, "-id", window.toStdString() });
    if (! info)
        return std::nullopt;
    return Rectangle { number (*info, "Absolute upper-left X:"), number (*info, "Absolute upper-left Y:"),
                       number (*info, "Width:"), number (*info, "Height:") };
}

std::optional<juce::String> PrivateDesktop::windowTitled (const juce::String& title)
{
    // xdotool takes the name as a regular expression, so special characters are escaped: "Mono
    // (a)" becomes "^Mono \(a\)". With no "$" at the end, a longer title matches too.
    juce::String pattern = "^";
    for (const auto c : title)
        pattern << (juce::String ("()[].*+?^$|\\").containsChar (c) ? "\\" : "") << juce::String::charToString (c);
    const auto found = query ({ ZOLQJR_XDOTOOL, "search", "--onlyvisible", "--name", pattern.toStdString() });
    if (! found || found->trim().isEmpty())
        return std::nullopt;
    // The search prints one window id per line.
    return juce::StringArray::fromLines (found->trim())[0].trim();
}

std::optional<PrivateDesktop::Rectangle> PrivateDesktop::largestChildOf (const juce::String& window, int minWidth,
                                                                         int minHeight)
{
    const auto tree = query ({ ZOLQJR_XWININFO, "-tree", "-id", window.toStdString() });
    if (! tree)
        return std::nullopt;
    std::optional<Rectangle> largest;
    for (const auto& line : juce::StringArray::fromLines (*tree))
    {
        // "     0x800015 (has no name): ()  721x296+0+0  +97+346"
        auto tokens = juce::StringArray::fromTokens (line.fromLastOccurrenceOf (")", false, false), " ", "");
        // Runs of spaces leave empty tokens, which would shift the size and position away from
        // indices 0 and 1.
        tokens.removeEmptyStrings();
        // Descendants' lines start with their id; the heading lines, which name the window itself,
        // its root and its parent, start with words and are skipped.
        if (! line.trim().startsWith ("0x") || tokens.size() < 2 || ! tokens[0].containsChar ('x'))
            continue;
        // The size ends at the first "+": "721x296+0+0" gives 721 and 296. The position after it
        // is relative to the parent, so the absolute one is taken from the second token.
        const auto size = juce::StringArray::fromTokens (tokens[0].upToFirstOccurrenceOf ("+", false, false), "x", "");
        // "+97+346" (a position off the screen's corner reads "+-1+-1")
        const auto x = tokens[1].substring (1).upToFirstOccurrenceOf ("+", false, false);
        // Dropping the leading "+" first lets the next one part x from y, so "+-1+-1" gives -1 and
        // -1.
        const auto y = tokens[1].substring (1).fromFirstOccurrenceOf ("+", false, false);
        if (size.size() != 2 || x.isEmpty() || y.isEmpty())
            continue;
        const Rectangle r { x.getIntValue(), y.getIntValue(), size[0].getIntValue(), size[1].getIntValue() };
        if (! largest || r.width * r.height > largest->width * largest->height)
            largest = r;
    }
    // The minimums are tested on the largest by area alone, each side by itself.
    if (largest && largest->width >= minWidth && largest->height >= minHeight)
        return largest;
    return std::nullopt;
}

bool PrivateDesktop::keyboardIsWithin (const Rectangle& area)
{
    // With -f xdotool reports the very window that has the focus, not the nearest ancestor with a
    // class, so an embedded child window is measured itself.
    const auto focus = query ({ ZOLQJR_XDOTOOL, "getwindowfocus", "-f" });
    if (! focus)
        return false;
    const auto window = geometry (focus->trim());
    return window && area.contains (*window);
}

bool PrivateDesktop::click (Point at, int clicks, bool alt)
{
    // The whole gesture is one xdotool call, so its events keep their order; --sync waits until
    // the pointer has moved before the button goes down.
    std::vector<std::string> arguments { "mousemove", "--sync", std::to_string (at.x), std::to_string (at.y) };
    if (alt)
        arguments.insert (arguments.end(), { "keydown", "alt" });
    arguments.insert (arguments.end(), { "click", "--repeat", std::to_string (clicks), "--delay", "80", "1" });
    // Alt must be released here, or it would stay held down for whatever comes next.
    if (alt)
        arguments.insert (arguments.end(), { "keyup", "alt" });
    return xdotool (arguments);
}

bool PrivateDesktop::drag (Point from, int dy)
{
    // No --sync: right after a click at the same point it waits 15 s for a move that never comes
    // (xdotool 3.20160805); the X server takes the fake events in order all the same.
    std::vector<std::string> arguments { "mousemove", std::to_string (from.x), std::to_string (from.y), "mousedown", "1" };
    // Multiplying before dividing makes the last step land exactly on dy: -52 goes through -10,
    // -20, -31, -41 and -52.
    for (int step = 1; step <= 5; ++step)
        arguments.insert (arguments.end(),
                          { "sleep", "0.03", "mousemove", std::to_string (from.x), std::to_string (from.y + dy * step / 5) });
    arguments.insert (arguments.end(), { "mouseup", "1" });
    return xdotool (arguments);
}

std::optional<juce::uint32> PrivateDesktop::pixel (Point at)
{
    const auto text = query ({ ZOLQJR_IMPORT, "-window", "root", "-crop",
                               "1x1+" + std::to_string (at.x) + "+" + std::to_string (at.y), "-depth", "8", "txt:-" });
    if (! text)
        return std::nullopt;
    // "# ImageMagick pixel enumeration: ...", then "0,0: (199,201,201)  #C7C9C9  srgb(...)"
    const auto hex = text->fromLastOccurrenceOf ("#", false, false).substring (0, 6);
    // Without a "#" the whole text would come through, so the length and the digits are checked
    // before it is read as a colour.
    if (hex.length() != 6 || ! hex.containsOnly ("0123456789ABCDEFabcdef"))
        return std::nullopt;
    return (juce::uint32) hex.getHexValue32();
}

bool PrivateDesktop::isBrighterThan (Point at, int level)
{
    const auto colour = pixel (at);
    if (! colour)
        return false;
    // Red, green and blue in turn, the level itself included: 0xC7C9C9 is 199, 201, 201, which
    // passes at 199 and fails at 200.
    for (int shift : { 16, 8, 0 })
        if ((int) ((*colour >> shift) & 0xff) < level)
            return false;
    return true;
}

bool PrivateDesktop::screenshot (const juce::File& file)
{
    return query ({ ZOLQJR_IMPORT, "-window", "root", file.getFullPathName().toStdString() }).has_value();
}

juce::String PrivateDesktop::log() const
{
    return folder.getChildFile ("xvfb.log").loadFileAsString().getLastCharacters (2000) + "\n"
           + folder.getChildFile ("openbox.log").loadFileAsString().getLastCharacters (2000);
}
