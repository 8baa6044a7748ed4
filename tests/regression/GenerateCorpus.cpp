// Renders the regression corpus anew. Run it only when the sound is meant to change.
#include "tests/regression/RegressionRenders.h"
#include "tests/common/TempHome.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const TempHome home;
    const auto file = RegressionRenders::corpusFile();
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& c : RegressionRenders::allCases())
        RegressionRenders::write (out, c, RegressionRenders::render (c));

    std::cout << "wrote " << file.getFullPathName() << "\n";
    return 0;
}
