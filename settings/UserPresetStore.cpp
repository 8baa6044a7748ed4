/*
 * Keeps presets as one small XML file each in a single folder, and accepts them back only when
 * their checks pass. Saving, looking up and deleting go through fileFor, which turns a name into a
 * path, or into an invalid file where problemWithName objects. Reading goes the other way: the
 * folder is listed, the name is checked, the text is loaded up to a size limit and parse makes a
 * preset of it. A file that fails a step is reported by name. Nothing is cached, so a call sees
 * the folder as it is then.
 */
#include "settings/UserPresetStore.h"
#include "settings/SettingsFile.h"
#include "settings/XmlTextGuard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

namespace
{
const char* const tagName = "ZOLQjrPreset";
const char* const keyCompress = "compress";
const char* const keyMakeup = "makeup";
const char* const keyTiming = "timing";

// Characters that separate paths or that Windows refuses in file names.
const char* const forbiddenCharacters = "/\\:*?\"<>|";

// Names Windows keeps for devices, whatever extension follows them.
bool isReservedOnWindows (const juce::String& name)
{
    // The part before the first dot decides: "con.backup" gives "CON" and is refused. Trimming
    // catches "aux .x", whose base would otherwise keep its space.
    const auto base = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    for (const char* device : { "CON", "PRN", "AUX", "NUL" })
        if (base == device)
            return true;

    // COM1 to COM9 and LPT1 to LPT9; "COM0" and "COM10" stay usable.
    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && base.getLastCharacter() >= '1'
           && base.getLastCharacter() <= '9';
}

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c < 0xa0);
}

// A plain decimal number, finite; nothing else (no hex, no "inf", no trailing text).
std::optional<double> number (const juce::XmlElement& element, const char* key)
{
    const auto text = element.getStringAttribute (key).trim();
    // An absent attribute reads as empty text and ends here. The last test refuses text such as
    // "-" or "e", made of allowed characters but without a digit.
    if (text.isEmpty() || text.length() > 32 || ! text.containsOnly ("0123456789+-.eE") || ! text.containsAnyOf ("0123456789"))
        return std::nullopt;

    const auto value = text.getDoubleValue();
    // Few characters are enough to exceed a double, as in "1e999", so the size is judged on the
    // value.
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

// Only a regular file is opened: a pipe or a device of the preset's name could block or never end.
bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    // With an error code passed in, a missing or inaccessible path gives false instead of an
    // exception.
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toRawUTF8()), error);
}

// The file's text, or nothing when it cannot be read or is too large to be a preset.
std::optional<juce::String> boundedText (const juce::File& file)
{
    if (! isRegularFile (file))
        return std::nullopt;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return std::nullopt;

    juce::MemoryBlock bytes;
    // One byte more than the limit is requested: a file of 4096 bytes passes, while any larger one
    // yields 4097 and is refused without loading the rest.
    if (stream.readIntoMemoryBlock (bytes, UserPresetStore::maximumFileBytes + 1) > (size_t) UserPresetStore::maximumFileBytes)
        return std::nullopt;

    return juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize());
}

// The name comes from the file, not from the document, so renaming a file renames its preset. The
// text guard has to run before the XML reader, which may never return from text the guard refuses.
std::optional<UserPresetStore::Preset> parse (const juce::String& name, const juce::String& text)
{
    if (! isSafeForJuceXmlReader (text))
        return std::nullopt;

    const auto element = juce::XmlDocument (text).getDocumentElement();
    if (element == nullptr || ! element->hasTagName (tagName))
        return std::nullopt;

    const auto compress = number (*element, keyCompress);
    const auto makeup = number (*element, keyMakeup);
    const auto timing = number (*element, keyTiming);
    // The timing is a choice's index: a whole number of a size an int holds.
    if (! compress || ! makeup || ! timing || *timing != std::floor (*timing) || std::abs (*timing) > 1.0e6)
        return std::nullopt;

    // The bound above makes the conversion to int exact: "2" gives 2 and "2.5" was refused. An
    // index such as -1 or 500 still passes; the caller decides whether it names a choice.
    return UserPresetStore::Preset { name, (float) *compress, (float) *makeup, (int) *timing };
}
} // namespace

// The folder is fixed here, so a later setApplicationDataFolderForTests does not move an existing
// store.
UserPresetStore::UserPresetStore() : UserPresetStore (getSettingsFile().getParentDirectory().getChildFile ("Presets"))
{
}

UserPresetStore::UserPresetStore (const juce::File& presetFolder) : folder (presetFolder)
{
}

juce::String UserPresetStore::problemWithName (const juce::String& name)
{
    if (name.isEmpty())
        return "The name is empty.";
    if (name.length() > maximumNameLength)
        return "The name is longer than " + juce::String (maximumNameLength) + " characters.";
    // Such a name is refused rather than trimmed silently, so callers apply trimmedName first.
    if (name != trimmedName (name))
        return "The name cannot start or end with a space.";
    if (name.startsWithChar ('.') || name.endsWithChar ('.'))
        return "The name cannot start or end with a dot.";
    if (name.containsAnyOf (forbiddenCharacters))
        return "The name cannot contain any of / \\ : * ? \" < > |.";

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (isControlCharacter (*p))
            return "The name cannot contain control characters.";

    if (isReservedOnWindows (name))
        return "The name is reserved by Windows.";
    return {};
}

juce::File UserPresetStore::fileFor (const juce::String& name) const
{
    if (problemWithName (name).isNotEmpty() || folder == juce::File())
        return {};

    const auto file = folder.getChildFile (name + fileSuffix);
    // getChildFile resolves relative parts of a path, so the parent is compared to hold the result
    // directly inside the folder.
    return file.getParentDirectory() == folder ? file : juce::File();
}

UserPresetStore::Contents UserPresetStore::read() const
{
    Contents contents;
    if (! folder.isDirectory())
        return contents;

    const auto suffixLength = (int) std::strlen (fileSuffix);
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + fileSuffix))
    {
        const auto fileName = file.getFileName();
        const auto name = fileName.dropLastCharacters (suffixLength);
        // Each step runs only if the one before gave a result, so a file whose name is refused is
        // not even opened.
        const auto text = problemWithName (name).isEmpty() ? boundedText (file) : std::nullopt;
        const auto preset = text ? parse (name, *text) : std::nullopt;

        if (preset)
            contents.presets.push_back (*preset);
        else
            contents.unreadable.add (fileName);
    }

    // Natural order puts "Mix 2" before "Mix 10"; the folder listing itself promises no order.
    std::sort (contents.presets.begin(), contents.presets.end(),
               [] (const Preset& a, const Preset& b) { return a.name.compareNatural (b.name) < 0; });
    contents.unreadable.sortNatural();
    return contents;
}

bool UserPresetStore::exists (const juce::String& name) const
{
    return fileFor (name).existsAsFile();
}

bool UserPresetStore::write (const Preset& preset) const
{
    const auto file = fileFor (preset.name);
    // The name is checked first, so a refused one does not create the folder. A folder that
    // already exists counts as success.
    if (file == juce::File() || ! folder.createDirectory())
        return false;

    juce::XmlElement element (tagName);
    // The text is made from the float itself; setAttribute would widen 0.1f to a double and write
    // the digits of 0.10000000149.
    element.setAttribute (keyCompress, juce::String (preset.compress));
    element.setAttribute (keyMakeup, juce::String (preset.makeup));
    element.setAttribute (keyTiming, preset.timing);
    // Written to a temporary file beside it, which then replaces the preset in one rename.
    return element.writeTo (file, juce::XmlElement::TextFormat());
}

bool UserPresetStore::remove (const juce::String& name) const
{
    const auto file = fileFor (name);
    // deleteFile also reports success for a file that is not there, hence the test before it.
    return file.existsAsFile() && file.deleteFile();
}
