/*
 * Draws a text progress bar by returning to the start of the line, and only when the whole
 * percentage changes.
 */
#include "tools/render/ProgressBar.h"

#include <algorithm>
#include <unistd.h>

ProgressBar::ProgressBar (std::FILE* s, bool e) : stream (s), enabled (e) {}

ProgressBar ProgressBar::forTerminal (std::FILE* s)
{
    return ProgressBar (s, isatty (fileno (s)) != 0);
}

void ProgressBar::update (double fraction)
{
    const int percent = static_cast<int> (std::clamp (fraction, 0.0, 1.0) * 100.0);

    if (! enabled || percent == shownPercent)
        return;

    shownPercent = percent;
    constexpr int width = 40;
    // At 50 percent, 20 of the 40 cells are filled.
    const int filled = percent * width / 100;
    char bar[width + 1];

    for (int i = 0; i < width; ++i)
        bar[i] = i < filled ? '#' : '.';

    bar[width] = '\0';
    std::fprintf (stream, "\r[%s] %3d%%", bar, percent);
    std::fflush (stream);
}

void ProgressBar::finish()
{
    if (enabled && shownPercent >= 0)
    {
        std::fputc ('\n', stream);
        std::fflush (stream);
    }
    // Back to the undrawn state, so a second finish adds no further newline.
    shownPercent = -1;
}
