#pragma once

#include <cstdio>

// A one-line progress bar redrawn in place, shown only when the stream is a terminal so that
// logs and pipes stay clean.
class ProgressBar
{
public:
    ProgressBar (std::FILE* stream, bool enabled);

    // Shows the stream's bar only if it is a terminal.
    static ProgressBar forTerminal (std::FILE* stream);

    void update (double fraction);
    void finish();

private:
    std::FILE* stream;
    bool enabled;
    int shownPercent = -1;
};
