// zolqjr-window-cost SIZE SCALE: what opening the real plug-in window costs a fresh process, at
// a window size in percent (100, 125, 150, 200) drawn at a display scale (1 or 2): the time to
// build it and paint it once, the memory it adds (resident pages), the memory a second window
// of the same process adds, and the memory after the COMPRESS knob has shown each of its frames.
// The window paints into an image of its physical size, as a screen's backing store would; its
// size is printed too. Needs no display; the settings are read from a private home folder.

#include "editor/Editor.h"
#include "processor/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace
{
double residentMegabytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * 4096.0 / 1e6;
}

void paint (Editor& editor, juce::Image& target, float scale)
{
    juce::Graphics g (target);
    g.addTransform (juce::AffineTransform::scale (scale));
    editor.paintEntireComponent (g, true);
}

double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

int run (int size, float scale)
{
    Processor processor;
    const auto before = residentMegabytes();
    const auto opening = std::chrono::steady_clock::now();
    auto editor = std::make_unique<Editor> (processor);
    editor->setWindowSize (size);
    juce::Image target (juce::Image::ARGB, juce::roundToInt ((float) editor->getWidth() * scale),
                        juce::roundToInt ((float) editor->getHeight() * scale), true);
    paint (*editor, target, scale);
    const auto openTime = millisecondsSince (opening);
    const auto first = residentMegabytes();

    Editor second (processor);
    second.setWindowSize (size);
    paint (second, target, scale);
    const auto withSecond = residentMegabytes();

    auto& knob = editor->compressKnob->knob;
    for (int frame = 0; frame < Artwork::knobFrames; ++frame)
    {
        knob.setValue (knob.proportionOfLengthToValue ((double) frame / (Artwork::knobFrames - 1)),
                       juce::dontSendNotification);
        paint (*editor, target, scale);
    }
    const auto afterSweep = residentMegabytes();

    std::printf ("%d %% at display scale %g: opened and painted in %.0f ms; the window adds %.1f MB "
                 "(%.1f MB of it its %d x %d pixels), a second window %.1f MB, "
                 "%.1f MB after the knob showed all its frames\n",
                 size, (double) scale, openTime, first - before,
                 (double) target.getWidth() * target.getHeight() * 4.0 / 1e6, target.getWidth(),
                 target.getHeight(), withSecond - first, afterSweep - before);
    return editor->getWindowSize() == size ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: zolqjr-window-cost SIZE SCALE   e.g. zolqjr-window-cost 200 2\n");
        return 2;
    }

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zolqjr-window-cost-home", "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (std::atoi (argv[1]), (float) std::atof (argv[2]));
    }

    home.deleteRecursively();
    return result;
}
