#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The user's own presets: one small XML file each, in a folder beside the settings file, which
// every format and instance of the plug-in shares. A preset is its name (the file's name) and
// three plain numbers; what they mean, and which of them are usable, is the window's business.
class UserPresetStore
{
public:
    struct Preset
    {
        juce::String name;
        float compress = 0.0f;
        float makeup = 0.0f;
        int timing = 0;
    };

    struct Contents
    {
        std::vector<Preset> presets; // sorted by name
        juce::StringArray unreadable; // the names of files that are not presets of ours
    };

    // Files larger than this are not read: a preset is under 200 bytes.
    static constexpr int maximumFileBytes = 4096;
    static constexpr int maximumNameLength = 64;
    static constexpr const char* fileSuffix = ".zolqjrpreset";

    // The store in the folder beside the settings file.
    UserPresetStore();
    explicit UserPresetStore (const juce::File& folder);

    const juce::File& getFolder() const { return folder; }

    // Every preset file of the folder, read now; a missing folder holds none.
    Contents read() const;

    // Why a name cannot name a preset file, or an empty string where it can. Leading and
    // trailing spaces are not part of a name: see trimmedName.
    static juce::String problemWithName (const juce::String& name);
    static juce::String trimmedName (const juce::String& name) { return name.trim(); }

    bool exists (const juce::String& name) const;
    // Writes the preset as a new file that replaces any of that name in one rename. False for a
    // name with a problem or when the file could not be written; the previous file stays then.
    bool write (const Preset& preset) const;
    // False for a name with a problem or when no such file could be deleted.
    bool remove (const juce::String& name) const;

private:
    juce::File folder;

    // The file of a usable name, always inside the folder; an invalid file otherwise.
    juce::File fileFor (const juce::String& name) const;
};
