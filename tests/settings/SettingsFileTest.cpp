/*
 * Checks how the settings file is located, read and written, using real files below a temporary
 * home folder. Each test gets a fresh fixture that works out the settings path once. Reader tests
 * put raw text at that path and compare the parsed values with a table of expected ones. Writer
 * tests save through the code under test, then look at the bytes, the file's neighbours in the
 * folder and what the reader makes of the result. Several tests loop over cases on the same path,
 * so a case has to overwrite or delete what the previous one left.
 */
#include "settings/SettingsFile.h"
#include "tests/common/NoRoomForFiles.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class SettingsFileTest : public ::testing::Test
{
protected:
    // Declared before file, because members are built in order: the temporary home must be in
    // place when getSettingsFile() works out its path.
    TempHome home;
    juce::File file = getSettingsFile();

    // A failed ASSERT here returns from this helper only; the calling test goes on, with the
    // failure recorded.
    void writeText (const juce::String& text) const
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        // The two false arguments give UTF-8 without a byte order mark, and nullptr leaves line
        // endings alone, so the file holds the text as passed.
        ASSERT_TRUE (file.replaceWithText (text, false, false, nullptr));
    }

    void writeElement (const juce::String& attributes) const
    {
        // The attributes go in verbatim, so a caller supplies its own quotes and may pass
        // deliberately odd values.
        writeText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuillmoorZOLQjrSettings " + attributes + "/>\n");
    }

    juce::StringArray filesInFolder() const
    {
        juce::StringArray names;
        for (const auto& child : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (child.getFileName());
        // The order of findChildFiles is not something to rely on; sorting lets callers compare
        // with a fixed list.
        names.sort (false);
        return names;
    }
};

void expectSettings (const GlobalSettings& actual, const GlobalSettings& expected, const juce::String& context)
{
    // The trace attaches the case's name to each failure below, since the reported line is the
    // same for every caller.
    SCOPED_TRACE (context.toStdString());
    // Parsed and clamped values are exact float constants, so they compare exactly.
    EXPECT_EQ (actual.knobSensitivity, expected.knobSensitivity);
    EXPECT_EQ (actual.knobMode, expected.knobMode);
    EXPECT_EQ (actual.tooltipsEnabled, expected.tooltipsEnabled);
    EXPECT_EQ (actual.grMeterSlow, expected.grMeterSlow);
    EXPECT_EQ (actual.knobValuesVisible, expected.knobValuesVisible);
}

// Two different fallbacks: without a usable document the sensitivity is 1.0 and the last two flags
// are true, but a document that merely lacks the attributes gives 0.3 and false throughout. The
// fields are sensitivity, mode, tooltips, slow meter and visible values, in that order.
const GlobalSettings noFileDefaults { 1.0f, 0, false, true, true };
const GlobalSettings absentAttributes { 0.3f, 0, false, false, false };

} // namespace

TEST_F (SettingsFileTest, LiesInTheUsersApplicationDataFolder)
{
    const auto expected = home.path().getFullPathName() + "/.config/Quillmoor/ZOLQjr/settings.xml";
    EXPECT_EQ (file.getFullPathName(), expected);
}

TEST_F (SettingsFileTest, TestsCanMoveTheApplicationDataFolderAndMoveItBack)
{
    const auto folder = home.path().getChildFile ("elsewhere");
    // The override has to be in force while getSettingsFile() runs, and is lifted before the
    // checks because the second one asks for the normal path again.
    setApplicationDataFolderForTests (folder);
    const auto moved = getSettingsFile();
    setApplicationDataFolderForTests ({});

    // The given folder stands in for the whole application data folder, so no ".config" appears in
    // the moved path.
    EXPECT_EQ (moved.getFullPathName(), folder.getFullPathName() + "/Quillmoor/ZOLQjr/settings.xml");
    EXPECT_EQ (getSettingsFile(), file) << "an empty folder gives the user's folder again";
}

// Whatever is wrong with the document, the result is the full set of no-file defaults, never a
// value salvaged from the text: several cases carry a sensitivity of 1.5 that must not come
// through.
TEST_F (SettingsFileTest, NoUsableDocumentGivesTheDefaultsAndCreatesNothing)
{
    struct Case
    {
        const char* name;
        const char* text; // nullptr: no file at all
    };
    const Case cases[] = {
        { "missing", nullptr },
        { "empty", "" },
        { "not XML", "abc" },
        { "XML declaration only", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" },
        // Texts on which JUCE's XML reader would never return or would read past the text.
        { "instruction inside the element",
          "<QuillmoorZOLQjrSettings setKnobSensitivity=\"1.5\"><?pi?>text</QuillmoorZOLQjrSettings>" },
        { "unfinished character reference", "<QuillmoorZOLQjrSettings setKnobSensitivity=\"1.5&#" },
        { "unknown entity", "<QuillmoorZOLQjrSettings setKnobSensitivity=\"1.5\">&<a;</QuillmoorZOLQjrSettings>" },
        { "self-referring entity",
          "<!DOCTYPE s [<!ENTITY v \"&v;\">]><QuillmoorZOLQjrSettings setKnobSensitivity=\"&v;\"/>" },
    };

    for (const auto& c : cases)
    {
        // Two levels above settings.xml is the Quillmoor folder. Removing it makes the "missing"
        // case start without any folder, so the check below can tell whether reading created one.
        file.getParentDirectory().getParentDirectory().deleteRecursively();
        if (c.text != nullptr)
            writeText (c.text);

        expectSettings (readGlobalSettings (file), noFileDefaults, c.name);
        // Reading must neither create a missing file nor remove a broken one.
        EXPECT_EQ (file.existsAsFile(), c.text != nullptr) << c.name;
        if (c.text == nullptr)
        {
            EXPECT_FALSE (file.getParentDirectory().exists()) << "reading must not create folders";
        }
    }

    expectSettings (readGlobalSettings (juce::File()), noFileDefaults, "empty path");
}

TEST_F (SettingsFileTest, TextThatIsNotUtf8IsReadAsWindows1252)
{
    // The byte 0xf6 cannot occur in UTF-8, so the text fails as UTF-8, while in Windows-1252 it is
    // an ordinary letter.
    const char text[] = "<QuillmoorZOLQjrSettings setKnobSensitivity=\"1.5\" setKnobMode=\"\xf6\xf6\"/>";
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Written as raw bytes, because going through a juce::String would re-encode them. The minus
    // one drops the literal's terminating zero.
    ASSERT_TRUE (file.replaceWithData (text, sizeof (text) - 1));

    EXPECT_EQ (readGlobalSettings (file).knobSensitivity, 1.5f);
}

// Sensitivity is limited to 0.3 to 1.8, so 2.5 gives 1.8 and 0.1 gives 0.3; infinity ends at the
// top, while "nan" and plain words end at the bottom. Numbers are taken from the start of the
// text, so " +1.5xyz" is 1.5. The mode is a whole number without limits: 7 and -2 pass through and
// "1.9" becomes 1.
TEST_F (SettingsFileTest, EachAttributeIsReadByItsOwnRule)
{
    struct Case
    {
        const char* attributes;
        GlobalSettings expected;
    };
    const Case cases[] = {
        { "", absentAttributes },
        { "setKnobSensitivity=\"0.7\" setKnobMode=\"1\" setTooltips=\"1\" setGRmeterToVU=\"0\" setKnobValues=\"1\"",
          { 0.7f, 1, true, false, true } },
        { "setKnobValues=\"1\" setGRmeterToVU=\"1\" setKnobMode=\"2\" setKnobSensitivity=\"1.25\"",
          { 1.25f, 2, false, true, true } },
        { "setKnobSensitivity=\"2.5\"", { 1.8f, 0, false, false, false } },
        { "setKnobSensitivity=\"1.8\"", { 1.8f, 0, false, false, false } },
        { "setKnobSensitivity=\"0.3\"", { 0.3f, 0, false, false, false } },
        { "setKnobSensitivity=\"0.1\"", { 0.3f, 0, false, false, false } },
        { "setKnobSensitivity=\"-1\"", { 0.3f, 0, false, false, false } },
        { "setKnobSensitivity=\"abc\"", { 0.3f, 0, false, false, false } },
        { "setKnobSensitivity=\" +1.5xyz\"", { 1.5f, 0, false, false, false } },
        { "setKnobSensitivity=\"1e300\"", { 1.8f, 0, false, false, false } },
        { "setKnobSensitivity=\"inf\"", { 1.8f, 0, false, false, false } },
        { "setKnobSensitivity=\"nan\"", { 0.3f, 0, false, false, false } },
        { "setKnobMode=\"7\"", { 0.3f, 7, false, false, false } },
        { "setKnobMode=\" -2x\"", { 0.3f, -2, false, false, false } },
        { "setKnobMode=\"1.9\"", { 0.3f, 1, false, false, false } },
        { "setKnobMode=\"abc\"", { 0.3f, 0, false, false, false } },
        { "setTooltips=\"1\" unknown=\"5\"", { 0.3f, 0, true, false, false } },
    };

    for (const auto& c : cases)
    {
        // Each case replaces the whole document, so nothing carries over from the case before.
        writeElement (c.attributes);
        expectSettings (readGlobalSettings (file), c.expected, c.attributes);
    }
}

// Leading blanks are skipped, then 1, y or t in either case means true. "2" is false, so this is
// not a test for a non-zero number.
TEST_F (SettingsFileTest, BooleansAreTrueExactlyWhenTheFirstCharacterSaysSo)
{
    struct Case
    {
        const char* value;
        bool expected;
    };
    const Case cases[] = {
        { "1", true },
        { "yes", true },
        { "True", true },
        { " 1", true },
        { "Y", true },
        { "t", true },
        { "0", false },
        { "no", false },
        { "false", false },
        { "", false },
        { " ", false },
        { "2", false },
    };

    for (const auto& c : cases)
    {
        const juce::String value (c.value);
        // The same value goes into all three flags, which shows that they share one rule.
        writeElement ("setTooltips=\"" + value + "\" setGRmeterToVU=\"" + value + "\" setKnobValues=\"" + value + "\"");
        const auto read = readGlobalSettings (file);
        EXPECT_EQ (read.tooltipsEnabled, c.expected) << "\"" << c.value << "\"";
        EXPECT_EQ (read.grMeterSlow, c.expected) << "\"" << c.value << "\"";
        EXPECT_EQ (read.knobValuesVisible, c.expected) << "\"" << c.value << "\"";
    }
}

TEST_F (SettingsFileTest, TagNameChildrenAndTextAreIgnored)
{
    // The first document has a foreign root name. In the second, the child's setKnobMode of 0 must
    // not override the root's 2.
    const char* const documents[] = {
        "<Other setKnobSensitivity=\"0.5\" setKnobMode=\"2\" setTooltips=\"1\" setGRmeterToVU=\"1\" setKnobValues=\"1\"/>",
        "<QuillmoorZOLQjrSettings setKnobSensitivity=\"0.5\" setKnobMode=\"2\" setTooltips=\"1\" setGRmeterToVU=\"1\" "
        "setKnobValues=\"1\">text<child setKnobMode=\"0\"/></QuillmoorZOLQjrSettings>",
    };

    for (const auto* document : documents)
    {
        writeText (document);
        expectSettings (readGlobalSettings (file), { 0.5f, 2, true, true, true }, document);
    }
}

// Compares the complete text, so attribute order, number format, the line break before the fifth
// attribute and the CRLF line endings are all fixed. A mode of -1 is written as it is.
TEST_F (SettingsFileTest, WriterCreatesTheFoldersAndWritesTheExactDocument)
{
    struct Case
    {
        GlobalSettings written;
        const char* text;
    };
    const Case cases[] = {
        { { 1.0, 0, false, true, true },
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
          "<QuillmoorZOLQjrSettings setKnobSensitivity=\"1.0\" setKnobMode=\"0\" setTooltips=\"0\" setGRmeterToVU=\"1\"\r\n"
          "                         setKnobValues=\"1\"/>\r\n" },
        { { 0.75, -1, true, false, false },
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
          "<QuillmoorZOLQjrSettings setKnobSensitivity=\"0.75\" setKnobMode=\"-1\" setTooltips=\"1\" setGRmeterToVU=\"0\"\r\n"
          "                         setKnobValues=\"0\"/>\r\n" },
    };

    for (const auto& c : cases)
    {
        // Removes the Quillmoor folder as well, so that the writer has to create both levels
        // itself.
        file.getParentDirectory().getParentDirectory().deleteRecursively();
        EXPECT_TRUE (writeGlobalSettings (file, c.written));
        EXPECT_EQ (file.loadFileAsString(), juce::String (c.text));
        EXPECT_EQ (filesInFolder(), juce::StringArray ("settings.xml")) << "no temporary file may stay behind";
    }
}

TEST_F (SettingsFileTest, WrittenValuesReadBack)
{
    struct Case
    {
        GlobalSettings written;
        GlobalSettings expected;
    };
    // 0.123456789 lies below the range and comes back as 0.3. 1.23456789 must be written with
    // enough digits to give the same float again; a value rounded to two places would fail.
    const Case cases[] = {
        { { 0.3, 0, true, true, false }, { 0.3f, 0, true, true, false } },
        { { 1.8, 2, false, false, true }, { 1.8f, 2, false, false, true } },
        { { 0.123456789, -1, true, true, true }, { 0.3f, -1, true, true, true } },
        { { 1.23456789, 1, false, true, false }, { 1.23456789f, 1, false, true, false } },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (writeGlobalSettings (file, c.written));
        expectSettings (readGlobalSettings (file), c.expected, juce::String (c.written.knobSensitivity));
    }
}

// Compares raw bytes rather than parsed values, so anything that varies between saves, such as a
// time stamp, would show up.
TEST_F (SettingsFileTest, IdenticalRewriteGivesIdenticalBytes)
{
    ASSERT_TRUE (writeGlobalSettings (file, { 0.6180339887, 1, true, false, true }));
    juce::MemoryBlock first, second;
    ASSERT_TRUE (file.loadFileAsData (first));
    ASSERT_TRUE (writeGlobalSettings (file, { 0.6180339887, 1, true, false, true }));
    ASSERT_TRUE (file.loadFileAsData (second));
    EXPECT_EQ (first, second);
}

// On POSIX systems, renaming a new file over an old one needs write permission for the folder, not
// for the old file, so a read-only target does not stop a save that works this way.
TEST_F (SettingsFileTest, ReadOnlyFileIsReplacedAndLeftWritable)
{
    writeElement ("setKnobMode=\"2\"");
    ASSERT_TRUE (file.setReadOnly (true));

    EXPECT_TRUE (writeGlobalSettings (file, { 1.0, 1, false, false, false }));
    EXPECT_EQ (readGlobalSettings (file).knobMode, 1);

    // The word struct is required, because the function stat hides the type of the same name.
    struct stat info = {};
    ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
    // The owner's write bit must be set: the replacement does not inherit the read-only state.
    EXPECT_NE (info.st_mode & S_IWUSR, 0u);
}

TEST_F (SettingsFileTest, WriterReplacesTheFileInOneStep)
{
    // A hard link keeps the old document's inode: a rename leaves it untouched, while
    // rewriting settings.xml in place would change what the link shows.
    writeElement ("setKnobMode=\"2\"");
    const auto oldText = file.loadFileAsString();
    const auto link = file.getSiblingFile ("old-link.xml");
    // The leading :: is needed because the local variable link hides the system function.
    ASSERT_EQ (::link (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (writeGlobalSettings (file, { 1.0, 1, false, false, false }));
    EXPECT_EQ (link.loadFileAsString(), oldText);
    EXPECT_EQ (readGlobalSettings (file).knobMode, 1);
    // Sorted by name, so the link comes first; a leftover temporary file would make a third entry.
    EXPECT_EQ (filesInFolder(), juce::StringArray ("old-link.xml", "settings.xml"));
}

TEST_F (SettingsFileTest, FailedWriteLeavesThePreviousStateAsItWas)
{
    struct Case
    {
        const char* name;
        const char* previous; // nullptr: no settings file before the save
    };
    // The root name Old is not one the writer produces, so even a rewrite with equal values would
    // change the text and be noticed.
    const Case cases[] = { { "no previous file", nullptr }, { "previous file", "<Old setKnobMode=\"2\"/>" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        file.getParentDirectory().getParentDirectory().deleteRecursively();
        if (c.previous != nullptr)
            writeText (c.previous);

        // Starts as true, so the check below passes only if the writer itself reported failure.
        bool written = true;
        {
            // The shortage lasts only for this block. It must be over before the next case
            // prepares its file.
            NoRoomForFiles full;
            written = writeGlobalSettings (file, { 1.0, 1, true, true, true });
        }

        EXPECT_FALSE (written);
        if (c.previous == nullptr)
        {
            EXPECT_FALSE (file.exists()) << "a failed first save must not leave an empty settings file";
            // Holds whether or not the writer created the folder, as listing a missing folder also
            // gives nothing.
            EXPECT_EQ (filesInFolder(), juce::StringArray());
        }
        else
        {
            EXPECT_EQ (file.loadFileAsString(), juce::String (c.previous));
            EXPECT_EQ (filesInFolder(), juce::StringArray ("settings.xml"));
        }
    }
}

TEST_F (SettingsFileTest, WriterFailsQuietlyWhenTheFolderCannotBeCreated)
{
    // A plain file where the plug-in's folder belongs.
    const auto blocker = file.getParentDirectory();
    // Only the level above is created as a folder; the next line puts a file where the writer
    // needs the second level.
    ASSERT_TRUE (blocker.getParentDirectory().createDirectory());
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));

    EXPECT_FALSE (writeGlobalSettings (file, { 1.0, 0, false, true, true }));
    // The writer must not clear the obstacle out of its way.
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
    expectSettings (readGlobalSettings (file), noFileDefaults, "after the failed save");
}

// The size lives in a child element, and storing it must leave the root's attributes alone. This
// matters because a missing attribute and a missing file have different defaults.
TEST_F (SettingsFileTest, WindowSizeIsAChildThatTheFivePreferencesReaderIgnores)
{
    // Without a file, storing a size writes the defaults out with it: every reader keeps them.
    ASSERT_TRUE (writeWindowSize (file, 150));
    EXPECT_EQ (readWindowSize (file), 150);
    expectSettings (readGlobalSettings (file), noFileDefaults, "defaults written with the size");

    // A document as an older version or a hand edit leaves it keeps its attributes, exactly.
    const juce::String attributes ("setKnobSensitivity=\"0.5\" setKnobMode=\"7\" setTooltips=\"yes\" extra=\"x\"");
    writeElement (attributes);
    // Stored twice, so that the child count below shows the second size taking the first one's
    // place.
    ASSERT_TRUE (writeWindowSize (file, 200));
    ASSERT_TRUE (writeWindowSize (file, 125));
    const auto element = juce::parseXML (file);
    ASSERT_NE (element, nullptr);
    // Still four: the absent setGRmeterToVU and setKnobValues must not be filled in, so they go on
    // reading as false in the last check.
    EXPECT_EQ (element->getNumAttributes(), 4);
    for (const auto* name : { "setKnobSensitivity", "setKnobMode", "setTooltips", "extra" })
        EXPECT_TRUE (element->hasAttribute (name)) << name;
    // The original spelling stays; "yes" is not turned into "1".
    EXPECT_EQ (element->getStringAttribute ("setTooltips"), "yes");
    EXPECT_EQ (element->getNumChildElements(), 1) << "a new size replaces the old one";
    EXPECT_EQ (readWindowSize (file), 125);
    expectSettings (readGlobalSettings (file), { 0.5f, 7, true, false, false }, "the older reader's values");
}

// A save of the preferences has to carry over a stored size, yet must not invent one: zero from
// readWindowSize means that none is stored.
TEST_F (SettingsFileTest, SavingThePreferencesKeepsTheWindowSizeAndWithoutOneWritesTheOldDocument)
{
    ASSERT_TRUE (writeWindowSize (file, 200));
    ASSERT_TRUE (writeGlobalSettings (file, { 0.75, 1, true, false, true }));
    EXPECT_EQ (readWindowSize (file), 200);
    expectSettings (readGlobalSettings (file), { 0.75f, 1, true, false, true }, "saved with a size");

    // The old document (no size) reads as no size stored, and saving it keeps it as it was.
    file.deleteFile();
    ASSERT_TRUE (writeGlobalSettings (file, { 0.75, 1, true, false, true }));
    const auto before = file.loadFileAsString();
    EXPECT_EQ (readWindowSize (file), 0);
    // This save finds an existing document, unlike the one before it, and must still produce the
    // same text.
    ASSERT_TRUE (writeGlobalSettings (file, { 0.75, 1, true, false, true }));
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_FALSE (before.contains ("window"));

    // An empty file, text that is not XML and a size that is not a number all count as no size.
    for (const auto* text : { "", "abc", "<QuillmoorZOLQjrSettings><window size=\"x\"/></QuillmoorZOLQjrSettings>" })
    {
        writeText (text);
        EXPECT_EQ (readWindowSize (file), 0) << text;
    }
}
