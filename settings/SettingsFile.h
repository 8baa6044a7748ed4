#pragma once

#include <juce_core/juce_core.h>

// The per-user preferences that every instance of the plug-in shares through one small
// XML file. Defaults are those of a machine on which nothing has been saved yet.
struct GlobalSettings
{
    // Written with the full precision it is given (the settings slider's value); read back as
    // the nearest 32-bit float, clamped to 0.3 to 1.8, which is the precision the window applies.
    double knobSensitivity = 1.0;
    int knobMode = 0;
    bool tooltipsEnabled = false;
    bool grMeterSlow = true;
    bool knobValuesVisible = true;
};

// The settings file in the user's application-data folder; built afresh on every call.
juce::File getSettingsFile();

// Makes getSettingsFile use FOLDER in place of the user's application-data folder, or the
// user's folder again when FOLDER is empty. For tests, where the application-data folder does
// not follow HOME (Windows); call it before anything reads the settings file's location.
void setApplicationDataFolderForTests (const juce::File& folder);

// Reads all five preferences. A missing, empty or non-XML file gives the defaults above;
// a document without an attribute gives that attribute's own fallback.
GlobalSettings readGlobalSettings (const juce::File& file);

// Replaces the file with a document holding the five values, creating its folders first.
// On failure the previous file, if any, stays as it was. Returns true when the file was written.
// A window size stored in the file is kept.
bool writeGlobalSettings (const juce::File& file, const GlobalSettings& settings);

// The window size in percent last stored with writeWindowSize, or 0 where the file holds none
// (no file, no document, no size). It is kept in a child element, which readGlobalSettings
// and older readers of the five preferences ignore.
int readWindowSize (const juce::File& file);

// Stores the window size, keeping the document's five preferences exactly as they are (the
// defaults above where there is no usable document). Returns true when the file was written.
bool writeWindowSize (const juce::File& file, int percent);
