#pragma once

#include "settings/SettingsFile.h"

#include <juce_core/juce_core.h>
#include <cstdlib>

// Points HOME at a fresh temporary folder for the lifetime of the object, so that the
// per-user settings file of a test never touches the real user's one. The folder's name is
// unique, because test processes run in parallel and would otherwise pick the same free name.
// Windows' application-data folder does not follow HOME: there the settings folder itself is
// pointed into the temporary folder.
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
        setHome (folder.getFullPathName());
#if JUCE_WINDOWS
        setApplicationDataFolderForTests (folder.getChildFile ("AppData"));
#endif
    }

    ~TempHome()
    {
#if JUCE_WINDOWS
        setApplicationDataFolderForTests ({});
#endif
        setHome (oldHome);
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    const juce::File& path() const { return folder; }

private:
    static void setHome (const juce::String& path)
    {
#if JUCE_WINDOWS
        _putenv_s ("HOME", path.toRawUTF8());
#else
        setenv ("HOME", path.toRawUTF8(), 1);
#endif
    }

    juce::File folder;
    juce::String oldHome;
};
