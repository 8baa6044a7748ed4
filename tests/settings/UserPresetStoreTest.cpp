/*
 * Tests the store that keeps each named preset as its own small XML file in one folder, again
 * below a temporary home. Presets go in through the store or, for damaged ones, as raw bytes
 * written past it, and come back from read(), which separates usable presets from the names of
 * unreadable files. The tests also look at the folder directly, to show that failed writes,
 * refused names and bad files change nothing on disk.
 */
#include "settings/UserPresetStore.h"
#include "settings/SettingsFile.h"
#include "tests/common/NoRoomForFiles.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstring>

namespace
{
class UserPresetStoreTest : public ::testing::Test
{
protected:
    // The order of these three members matters: the store must find the temporary home in place,
    // and folder is asked of the finished store.
    TempHome home;
    UserPresetStore store;
    const juce::File folder = store.getFolder();

    juce::File fileNamed (const juce::String& fileName) const { return folder.getChildFile (fileName); }

    // Bypasses the store and its name checks, so tests can plant files that the store itself would
    // refuse to write.
    void writeFile (const juce::String& fileName, const juce::MemoryBlock& bytes) const
    {
        ASSERT_TRUE (folder.createDirectory());
        // JUCE's replaceWithData deletes the file for no data.
        const auto file = fileNamed (fileName);
        ASSERT_TRUE (bytes.isEmpty() ? file.create().wasOk() : file.replaceWithData (bytes.getData(), bytes.getSize()));
    }

    void writeFile (const juce::String& fileName, const juce::String& text) const
    {
        writeFile (fileName, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    // Every file and folder in the home folder, as paths below it.
    juce::StringArray everythingInHome() const
    {
        // Lists recursively from the home folder, not just the preset folder, so that a file
        // written outside it is seen too.
        juce::StringArray paths;
        for (const auto& f : home.path().findChildFiles (juce::File::findFilesAndDirectories, true))
            paths.add (f.getRelativePathFrom (home.path()));
        paths.sort (false);
        return paths;
    }
};

juce::String presetText (const juce::String& attributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ZOLQjrPreset " + attributes + "/>\n";
}

// All three attributes are required; the bad-file cases below leave one out or spoil one at a
// time.
const juce::String goodAttributes = "compress=\"14\" makeup=\"-2.5\" timing=\"2\"";
} // namespace

TEST_F (UserPresetStoreTest, LivesBesideTheSettingsFile)
{
    EXPECT_EQ (folder, getSettingsFile().getParentDirectory().getChildFile ("Presets"));
}

// Follows presets through their whole life. They are written in the order "vocal 10", "Drums",
// "vocal 9" and must come back sorted, with 9 before 10 although plain text order would put "10"
// first.
TEST_F (UserPresetStoreTest, SavesListsReplacesAndDeletesPresets)
{
    EXPECT_TRUE (store.read().presets.empty()) << "no folder holds no presets";

    // Values that are not exact in binary come back as the same floats.
    ASSERT_TRUE (store.write ({ "vocal 10", 14.1f, -3.7f, 2 }));
    ASSERT_TRUE (store.write ({ "Drums", 48.0f, 36.0f, 0 }));
    ASSERT_TRUE (store.write ({ "vocal 9", 0.3f, 0.0f, 1 }));

    // Another store, as another window or format would have: it reads what is on disk.
    const auto contents = UserPresetStore().read();
    // Asserted rather than expected, since the lines below index into the list.
    ASSERT_EQ (contents.presets.size(), 3u);
    EXPECT_TRUE (contents.unreadable.isEmpty());
    EXPECT_EQ (contents.presets[0].name, "Drums");
    EXPECT_EQ (contents.presets[1].name, "vocal 9") << "sorted as a person would sort them";
    const auto& vocal = contents.presets[2];
    EXPECT_EQ (vocal.name, "vocal 10");
    EXPECT_EQ (vocal.compress, 14.1f);
    EXPECT_EQ (vocal.makeup, -3.7f);
    EXPECT_EQ (vocal.timing, 2);

    EXPECT_TRUE (store.exists ("Drums"));
    ASSERT_TRUE (store.write ({ "Drums", 20.0f, 1.0f, 1 }));
    // Drums sorts first, so index 0 is the replaced preset.
    EXPECT_EQ (store.read().presets[0].compress, 20.0f);

    EXPECT_TRUE (store.remove ("vocal 9"));
    EXPECT_FALSE (store.remove ("vocal 9")) << "nothing left to delete";
    EXPECT_FALSE (store.exists ("vocal 9"));
    // Three names minus one: overwriting Drums did not add a second entry.
    EXPECT_EQ (store.read().presets.size(), 2u);

    // One file per preset and nothing else: no temporary file is left behind.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 2);
}

TEST_F (UserPresetStoreTest, AFailedWriteKeepsThePreviousPreset)
{
    ASSERT_TRUE (store.write ({ "Keep", 10.0f, 2.0f, 1 }));
    const auto before = fileNamed (juce::String ("Keep") + UserPresetStore::fileSuffix).loadFileAsString();
    {
        // Confined to this block, so that the files are compared under normal conditions again.
        NoRoomForFiles full;
        EXPECT_FALSE (store.write ({ "Keep", 30.0f, 5.0f, 0 }));
        // A new name as well as an existing one: the first must leave nothing behind, the second
        // must leave the old content.
        EXPECT_FALSE (store.write ({ "New", 30.0f, 5.0f, 0 }));
    }

    EXPECT_EQ (fileNamed (juce::String ("Keep") + UserPresetStore::fileSuffix).loadFileAsString(), before);
    const auto contents = store.read();
    // "New" may appear neither here nor among the unreadable files.
    ASSERT_EQ (contents.presets.size(), 1u);
    EXPECT_EQ (contents.presets[0].compress, 10.0f);
    EXPECT_TRUE (contents.unreadable.isEmpty()) << "a failed write leaves no half-written preset";
}

// Each bad file sits beside a good one, which must still be read. The bad one is reported by its
// full file name and is neither repaired nor deleted.
TEST_F (UserPresetStoreTest, BadFilesAreNamedAsUnreadableAndLeftAsTheyAre)
{
    struct Case
    {
        const char* what;
        juce::String fileName;
        juce::MemoryBlock bytes;
    };

    // Takes the UTF-8 bytes without the terminating zero, as they would lie in a file.
    const auto text = [] (const juce::String& t) { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); };
    const auto suffix = juce::String (UserPresetStore::fileSuffix);
    const auto good = presetText (goodAttributes);
    // A complete preset padded past the size limit with a comment.
    const auto huge = good + "<!--" + juce::String::repeatedString ("x", UserPresetStore::maximumFileBytes) + "-->";
    // 0xff and 0xfe never occur in UTF-8, and 0xc3 announces a following byte that is not there.
    // The array has no terminator, so sizeof is the exact length.
    const unsigned char badUtf8[] = { '<', 'Z', 0xff, 0xfe, 0xc3 };

    // The last four cases hold a perfectly good preset, so only the file name can be the reason
    // for refusing them. Among the values, 1e999 is too large for a double, and a timing of 1.5 or
    // 1e30 is a number but not a usable int.
    const Case cases[] = {
        { "empty", "empty" + suffix, {} },
        { "truncated", "truncated" + suffix, text (good.substring (0, good.length() / 2)) },
        { "wrong root", "root" + suffix, text ("<QuillmoorZOLQjrSettings " + goodAttributes + "/>") },
        { "huge", "huge" + suffix, text (huge) },
        { "missing value", "missing" + suffix, text (presetText ("compress=\"14\" makeup=\"0\"")) },
        { "not a number", "word" + suffix, text (presetText ("compress=\"lots\" makeup=\"0\" timing=\"1\"")) },
        { "infinite", "inf" + suffix, text (presetText ("compress=\"1e999\" makeup=\"0\" timing=\"1\"")) },
        { "nan", "nan" + suffix, text (presetText ("compress=\"nan\" makeup=\"0\" timing=\"1\"")) },
        { "fractional timing", "timing" + suffix, text (presetText ("compress=\"1\" makeup=\"0\" timing=\"1.5\"")) },
        { "vast timing", "vast" + suffix, text (presetText ("compress=\"1\" makeup=\"0\" timing=\"1e30\"")) },
        { "self-referring entity", "entity" + suffix,
          text ("<!DOCTYPE s [<!ENTITY v \"&v;\">]><ZOLQjrPreset compress=\"&v;\" makeup=\"0\" timing=\"1\"/>") },
        { "broken UTF-8", "bytes" + suffix, juce::MemoryBlock (badUtf8, sizeof (badUtf8)) },
        { "hidden name", "." + suffix, text (good) },
        { "control character in the name", juce::String ("a") + juce::String::charToString (1) + "b" + suffix, text (good) },
        { "name reserved on Windows", "CON" + suffix, text (good) },
        { "name with trailing space", "lead " + suffix, text (good) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Clears the previous case's files, so that exactly one good and one bad file are present.
        folder.deleteRecursively();
        writeFile ("Good" + suffix, text (good));
        writeFile (c.fileName, c.bytes);

        const auto contents = store.read();
        ASSERT_EQ (contents.presets.size(), 1u) << "the good preset beside it is still read";
        EXPECT_EQ (contents.presets[0].name, "Good");
        EXPECT_EQ (contents.presets[0].makeup, -2.5f);
        // Joining the list checks content and count at once: a second entry would add a "|".
        EXPECT_EQ (contents.unreadable.joinIntoString ("|"), c.fileName);

        juce::MemoryBlock after;
        EXPECT_TRUE (fileNamed (c.fileName).loadFileAsData (after));
        // compared by size and bytes: an empty block has no data, which memcmp may not be given
        EXPECT_EQ (after.getSize(), c.bytes.getSize()) << "the bad file is left as it was";
        EXPECT_TRUE (after.getSize() == 0 || std::memcmp (after.getData(), c.bytes.getData(), after.getSize()) == 0)
            << "the bad file is left as it was";
    }
}

// If the store did open the pipe, this test would hang instead of failing, as nothing ever writes
// to it.
TEST_F (UserPresetStoreTest, APipeOfAPresetsNameIsNotOpened)
{
    // Opening a pipe for reading waits for a writer for ever.
    ASSERT_TRUE (folder.createDirectory());
    const auto pipe = fileNamed (juce::String ("pipe") + UserPresetStore::fileSuffix);
    // Creates the pipe with read and write access for the owner, so that a lack of permission is
    // not what keeps the store from opening it.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_EQ (store.read().unreadable.joinIntoString ("|"), pipe.getFileName());
}

TEST_F (UserPresetStoreTest, NamesThatCouldLeaveTheFolderOrTripAFileSystemAreRefused)
{
    // Covers path separators of both systems, blanks and dots at the ends, characters Windows
    // forbids, control characters and device names. Device names are refused in either case and
    // with an extension, even after a blank as in "nul .x". The last entry is one character over
    // the limit.
    const juce::String refused[] = {
        "",
        " lead",
        "lead ",
        ".hidden",
        "..",
        "trailing.",
        "../escape",
        "a/b",
        "/etc/passwd",
        "a\\b",
        "C:x",
        "a*",
        "a?",
        "a\"b",
        "<a>",
        "a|b",
        juce::String ("tab") + juce::String::charToString ('\t') + "here",
        juce::String ("new") + juce::String::charToString ('\n') + "line",
        juce::String ("del") + juce::String::charToString (0x7f),
        "CON",
        "con.txt",
        "Com1",
        "LPT9",
        "nul .x",
        juce::String::repeatedString ("n", UserPresetStore::maximumNameLength + 1),
    };

    // Taken before the first attempt, so that even a newly created preset folder would count as a
    // change.
    const auto before = everythingInHome();
    for (const auto& name : refused)
    {
        SCOPED_TRACE (name.toStdString());
        EXPECT_TRUE (UserPresetStore::problemWithName (name).isNotEmpty());
        // Writing, looking up and deleting must each refuse the name, because any of them would
        // turn it into a path.
        EXPECT_FALSE (store.write ({ name, 1.0f, 0.0f, 1 }));
        EXPECT_FALSE (store.exists (name));
        EXPECT_FALSE (store.remove (name));
    }
    EXPECT_EQ (everythingInHome(), before) << "nothing is written anywhere";

    // Near misses that must pass: COM10 and Console only begin like device names, dots inside a
    // name are fine, and the last name has exactly the permitted length.
    const juce::String accepted[] = {
        "Vocal Level",
        "My preset (2)",
        juce::String::fromUTF8 (u8"\u00dcbersteuert"),
        "COM10",
        "Console",
        "a.b",
        "a..b",
        juce::String::repeatedString ("n", UserPresetStore::maximumNameLength),
    };
    for (const auto& name : accepted)
    {
        SCOPED_TRACE (name.toStdString());
        // An empty text means that there is no problem with the name.
        EXPECT_EQ (UserPresetStore::problemWithName (name), juce::String());
        ASSERT_TRUE (store.write ({ name, 1.0f, 0.0f, 1 }));
        EXPECT_EQ (fileNamed (name + UserPresetStore::fileSuffix).getParentDirectory(), folder);
    }
    // The names are all different, so each needs a file of its own and must be accepted again on
    // reading.
    EXPECT_EQ (store.read().presets.size(), std::size (accepted));
}
