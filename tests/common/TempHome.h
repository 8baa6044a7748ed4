#pragma once

#include <juce_core/juce_core.h>
#include <cstdlib>

// Points HOME at a fresh temporary folder for the lifetime of the object, so that the
// per-user settings file of a test never touches the real user's one. The folder's name is
// unique, because test processes run in parallel and would otherwise pick the same free name.
class TempHome
{
public:
    TempHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("zolqjr-home-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        if (const char* old = std::getenv ("HOME"))
            oldHome = old;
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        setenv ("HOME", oldHome.toRawUTF8(), 1);
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    const juce::File& path() const { return folder; }

private:
    juce::File folder;
    juce::String oldHome;
};
