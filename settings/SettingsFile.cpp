#include "settings/SettingsFile.h"
#include "settings/XmlTextGuard.h"

#include <algorithm>
#include <memory>

namespace
{
const char* const tagName = "QuillmoorZOLQjrSettings";
const char* const keyKnobSensitivity = "setKnobSensitivity";
const char* const keyKnobMode = "setKnobMode";
const char* const keyTooltips = "setTooltips";
const char* const keyGRmeterToVU = "setGRmeterToVU";
const char* const keyKnobValues = "setKnobValues";
// The window size lives in a child element, which readers of the five attributes ignore.
const char* const windowTag = "window";
const char* const keyWindowSize = "size";

float clampSensitivity (double value)
{
    // The bounds are the float values 0.3 and 1.8; comparing in double against them gives the
    // same result as comparing after the conversion, without converting out-of-range values.
    // A parsed "nan" fails every comparison, so it is sent to the low end like other non-numbers.
    constexpr double lowest = 0.3f, highest = 1.8f;

    if (! (value >= lowest))
        return (float) lowest;

    return (float) std::min (value, highest);
}

juce::File& applicationDataFolderForTests()
{
    static juce::File folder;
    return folder;
}
} // namespace

juce::File getSettingsFile()
{
    const auto& testFolder = applicationDataFolderForTests();
    const auto& folder = testFolder != juce::File() ? testFolder
                                                    : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return juce::File (folder.getFullPathName() + "/Quillmoor/" + "ZOLQjr" + "/settings.xml");
}

void setApplicationDataFolderForTests (const juce::File& folder)
{
    applicationDataFolderForTests() = folder;
}

namespace
{
// The file's document element, or nothing where no usable document can be had.
std::unique_ptr<juce::XmlElement> readDocument (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return {};

    // Read through a String: a document read straight from the file is parsed from its raw bytes,
    // and JUCE's XML reader steps past the end of malformed UTF-8; the String decodes such text
    // as Windows-1252 instead.
    const auto text = file.loadFileAsString();
    if (! isSafeForJuceXmlReader (text))
        return {};

    return juce::XmlDocument (text).getDocumentElement();
}

// Replaces the file with the element, creating its folders first.
bool writeDocument (const juce::File& file, const juce::XmlElement& element)
{
    // Only the folders are created here, never an empty placeholder file: the document reaches
    // its place in one rename from a complete temporary file, so a failed write leaves nothing
    // behind that later reads would take for a settings file.
    if (! file.exists())
        file.getParentDirectory().createDirectory();
    else if (! file.hasWriteAccess())
        file.setReadOnly (false);

    return element.writeTo (file, juce::XmlElement::TextFormat());
}

juce::XmlElement settingsElement (const GlobalSettings& settings)
{
    juce::XmlElement element (tagName);
    element.setAttribute (keyKnobSensitivity, settings.knobSensitivity);
    element.setAttribute (keyKnobMode, settings.knobMode);
    element.setAttribute (keyTooltips, settings.tooltipsEnabled ? 1 : 0);
    element.setAttribute (keyGRmeterToVU, settings.grMeterSlow ? 1 : 0);
    element.setAttribute (keyKnobValues, settings.knobValuesVisible ? 1 : 0);
    return element;
}
} // namespace

GlobalSettings readGlobalSettings (const juce::File& file)
{
    const auto element = readDocument (file);

    if (element == nullptr)
        return {};

    GlobalSettings settings;
    settings.knobSensitivity = clampSensitivity (element->getDoubleAttribute (keyKnobSensitivity, 0.0));
    settings.knobMode = element->getIntAttribute (keyKnobMode, 0);
    settings.tooltipsEnabled = element->getBoolAttribute (keyTooltips, false);
    settings.grMeterSlow = element->getBoolAttribute (keyGRmeterToVU, false);
    settings.knobValuesVisible = element->getBoolAttribute (keyKnobValues, false);
    return settings;
}

bool writeGlobalSettings (const juce::File& file, const GlobalSettings& settings)
{
    auto element = settingsElement (settings);

    // A window size stored earlier is kept.
    if (const auto previous = readDocument (file))
        if (const auto* window = previous->getChildByName (windowTag))
            element.addChildElement (new juce::XmlElement (*window));

    return writeDocument (file, element);
}

int readWindowSize (const juce::File& file)
{
    const auto element = readDocument (file);
    const auto* window = element != nullptr ? element->getChildByName (windowTag) : nullptr;
    return window != nullptr ? window->getIntAttribute (keyWindowSize, 0) : 0;
}

bool writeWindowSize (const juce::File& file, int percent)
{
    // The document's attributes stay exactly as they are; without a document, the defaults
    // are written out, so that readers keep taking them.
    auto element = readDocument (file);
    if (element == nullptr)
        element = std::make_unique<juce::XmlElement> (settingsElement ({}));

    element->deleteAllChildElementsWithTagName (windowTag);
    element->createNewChildElement (windowTag)->setAttribute (keyWindowSize, percent);
    return writeDocument (file, *element);
}
