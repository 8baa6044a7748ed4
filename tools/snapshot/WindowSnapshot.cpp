// zolqjr-snapshot [folder]: paints the real plug-in window of a real processor into PNG files
// (default folder "docs"): the closed and the open settings panel, the bypassed unit, the
// meter in GR and OUT mode, a strip of meter close-ups at several needle readings, and the
// window at its larger sizes and on a screen of display scale 2.
// It needs no display. The settings file is read from a private temporary home folder, so
// the pictures always show the default settings, whatever the user has saved.

#include "editor/Editor.h"
#include "processor/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <iostream>

namespace
{
struct Scene
{
    const char* fileName;
    bool panelOpen;
    bool bypassed;
    int vuMode; // the processor's meter mode: 0 gain reduction, 1 output
    double reading;
};

const Scene scenes[] = {
    { "window.png", false, false, 0, 0.64 },
    { "window-settings.png", true, false, 0, 0.64 },
    { "window-bypassed.png", false, true, 0, 0.64 },
    { "window-gr.png", false, false, 0, 0.3 },
    { "window-out.png", false, false, 1, 0.5 },
};

// The window at a size (percent) on a screen of a display scale.
struct SizedScene
{
    const char* fileName;
    int windowSize;
    float displayScale;
};

const SizedScene sizedScenes[] = {
    { "window-125.png", 125, 1.0f },
    { "window-150.png", 150, 1.0f },
    { "window-200.png", 200, 1.0f },
    { "window-scale2.png", 100, 2.0f },
    { "window-200-scale2.png", 200, 2.0f },
};

// Readings of the meter close-ups, in OUT mode, from the left stop to beyond the right one.
const double stripReadings[] = { 0.0, 0.2, 0.4, 0.64, 0.8, 1.0 };
const juce::Rectangle<int> meterArea { 250, 46, 216, 132 };

// One poll of every timer in the window: the controls follow their parameters and the
// editor applies the settings and moves the needle, as after the first ticks on screen.
void tickAll (juce::Component& component)
{
    if (auto* timer = dynamic_cast<juce::Timer*> (&component))
        timer->timerCallback();

    for (auto* child : component.getChildren())
        tickAll (*child);
}

void show (Processor& processor, Editor& editor, const Scene& scene)
{
    *processor.bypassParam = scene.bypassed;
    *processor.vuModeParam = scene.vuMode;
    processor.vuMode = scene.vuMode;
    (scene.vuMode == 0 ? processor.grMeterValue : processor.vuMeterValue) = scene.reading;
    // as if a block had just been processed: without blocks the needle falls to rest
    processor.blocksFinished.fetch_add (1, std::memory_order_release);
    editor.settingsPanel->setVisible (scene.panelOpen);
    tickAll (editor);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

juce::Image needleStrip (Processor& processor, Editor& editor)
{
    const auto count = (int) std::size (stripReadings);
    juce::Image strip (juce::Image::ARGB, meterArea.getWidth() * count, meterArea.getHeight(), true);
    juce::Graphics g (strip);

    for (int i = 0; i < count; ++i)
    {
        show (processor, editor, { "", false, false, 1, stripReadings[i] });
        g.drawImageAt (editor.createComponentSnapshot (meterArea), i * meterArea.getWidth(), 0);
    }
    return strip;
}

int run (const juce::File& folder)
{
    Processor processor;
    Editor editor (processor);
    tickAll (editor);

    bool ok = folder.createDirectory().wasOk();
    for (const auto& scene : scenes)
    {
        show (processor, editor, scene);
        const auto file = folder.getChildFile (scene.fileName);
        ok = writePng (editor.createComponentSnapshot (editor.getLocalBounds()), file) && ok;
        std::cout << file.getFullPathName() << "\n";
    }

    const auto stripFile = folder.getChildFile ("window-needle.png");
    ok = writePng (needleStrip (processor, editor), stripFile) && ok;
    std::cout << stripFile.getFullPathName() << "\n";

    show (processor, editor, scenes[0]);
    for (const auto& scene : sizedScenes)
    {
        editor.setWindowSize (scene.windowSize);
        const auto file = folder.getChildFile (scene.fileName);
        ok = writePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, scene.displayScale), file)
             && ok;
        std::cout << file.getFullPathName() << "\n";
    }
    return ok ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "docs");

    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("zolqjr-snapshot-home", "", false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (folder);
    }

    home.deleteRecursively();
    return result;
}
