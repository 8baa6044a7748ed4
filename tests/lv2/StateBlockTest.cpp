/*
 * Checks the conversions between three forms of plug-in state: base64 text, a binary block holding
 * an XML element, and a list of name and value pairs. Saved text goes through fromText and then
 * read, and the pairs are compared with known settings. Blocks and text made by JUCE are compared
 * with those of StateBlock in both directions, with a real Processor at each end. The last two
 * tests feed damaged blocks and text, which must be refused by a false return.
 */
#include "processor/PluginState.h"
#include "processor/Processor.h"
#include "processor/StateBlock.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <random>

// The state block without JUCE, checked against JUCE's own reading and writing of it and
// against states saved by the earlier, JUCE-based LV2 plug-in.
namespace
{
using Values = StateBlock::Values;

std::vector<uint8_t> blockOf (const juce::MemoryBlock& block)
{
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // Two pointers cannot become byte elements, so the braces pick the vector's iterator-range
    // constructor and copy the whole block.
    return { bytes, bytes + block.getSize() };
}

// The state text in a state folder's state.ttl, as lilv wrote it.
std::string savedStateText (const char* folder)
{
    const auto text = juce::File (ZOLQJR_LEGACY_STATES).getChildFile (folder).getChildFile ("state.ttl").loadFileAsString();
    // The base64 text holds no quote mark, so the next one ends it. A missing file or property
    // gives an empty string, which fromText refuses, so readText reports the failure.
    return text.fromFirstOccurrenceOf (":StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false).toStdString();
}

Values readText (const std::string& text)
{
    std::vector<uint8_t> block;
    Values values;
    EXPECT_TRUE (StateBlock::fromText (text.data(), text.size(), block));
    EXPECT_TRUE (StateBlock::read (block.data(), block.size(), values));
    return values;
}
}

TEST (StateBlock, ReadsStatesSavedByTheEarlierLv2)
{
    const struct
    {
        const char* folder;
        // Values are normalised to 0 to 1: a Compress of 24 on a range up to 48 is stored as 0.5.
        Values expected;
    } cases[] = {
        { "compress24-slow-makeup6", { { "Compress", 0.5f }, { "Makeup", 0.375f }, { "Timing", 0.5f }, { "VuMode", 0.0f }, { "Bypass", 0.0f } } },
        { "compress36-auto-vu-bypassed",
          { { "Compress", 0.75f }, { "Makeup", 8.5f / 48.0f }, { "Timing", 1.0f }, { "VuMode", 1.0f }, { "Bypass", 1.0f } } },
    };

    for (const auto& c : cases)
    {
        const auto values = readText (savedStateText (c.folder));
        // Must stop the test on a mismatch, as the loop indexes both lists by position.
        ASSERT_EQ (values.size(), c.expected.size()) << c.folder;
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            EXPECT_EQ (values[i].first, c.expected[i].first) << c.folder;
            EXPECT_NEAR (values[i].second, c.expected[i].second, 1e-6f) << c.folder << " " << values[i].first;
        }
    }
}

TEST (StateBlock, TextIsJucesBase64BothWays)
{
    std::mt19937 random (7);
    // The sizes cover every remainder modulo 3, so the last six-bit character carries 2, 4 or 6
    // bits: one byte takes two characters, two take three, three take four.
    for (const std::size_t size : { 0u, 1u, 2u, 3u, 5u, 64u, 141u, 1000u })
    {
        juce::MemoryBlock juceBlock (size);
        for (std::size_t i = 0; i < size; ++i)
            juceBlock[i] = (char) random();
        const auto bytes = blockOf (juceBlock);

        const auto juceText = juceBlock.toBase64Encoding().toStdString();
        EXPECT_EQ (StateBlock::toText (bytes), juceText) << size;

        std::vector<uint8_t> decoded;
        // Decodes JUCE's text, not toText's, so matching mistakes in the two directions cannot
        // cancel out.
        ASSERT_TRUE (StateBlock::fromText (juceText.data(), juceText.size(), decoded)) << size;
        EXPECT_EQ (decoded, bytes) << size;
    }
}

TEST (StateBlock, TheProcessorAndThePlainReaderTakeEachOthersBlocks)
{
    // Declared first, so it is destroyed after both processors.
    TempHome home;
    Processor processor;
    *processor.compressParam = 31.4f;
    *processor.makeupParam = -2.5f;
    *processor.timingParam = 2;
    *processor.bypassParam = true;

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto block = blockOf (saved);
    Values values;
    ASSERT_TRUE (StateBlock::read (block.data(), block.size(), values));
    ASSERT_EQ (values.size(), (std::size_t) processor.getParameters().size());
    // Pairs are matched by position, so the block must keep the processor's parameter order.
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ (values[i].second, processor.getParameters()[(int) i]->getValue()) << values[i].first;

    Processor restored;
    // Built from the parsed pairs, not from the saved bytes, so the restore below depends on
    // write.
    const auto written = StateBlock::write (values);
    restored.setStateInformation (written.data(), (int) written.size());
    EXPECT_FLOAT_EQ (restored.compressParam->get(), 31.4f);
    EXPECT_FLOAT_EQ (restored.makeupParam->get(), -2.5f);
    EXPECT_EQ (restored.timingParam->getIndex(), 2);
    EXPECT_TRUE (restored.bypassParam->get());
}

TEST (StateBlock, RefusesWhatIsNotAStateBlock)
{
    const auto good = StateBlock::write ({ { "Compress", 0.5f } });
    const auto withText = [] (const std::string& document) {
        // The fifth byte is the text length including its closing zero: 31 characters give 32. The
        // higher length bytes stay zero, so a document here may have at most 254 characters.
        std::vector<uint8_t> block { 'V', 'C', '2', '!', (uint8_t) (document.size() + 1), 0, 0, 0 };
        block.insert (block.end(), document.begin(), document.end());
        block.push_back (0);
        return block;
    };

    const struct
    {
        const char* what;
        std::vector<uint8_t> block;
    } refused[] = {
        { "empty", {} },
        { "header only", { good.begin(), good.begin() + 8 } },
        { "cut inside an attribute", { good.begin(), good.end() - 8 } },
        { "another magic number", withText ("<QuillmoorZOLQjr Compress=\"0.5\"/>") },
        { "another root", withText ("<?xml version=\"1.0\"?> <Other Compress=\"0.5\"/>") },
        { "unquoted value", withText ("<QuillmoorZOLQjr Compress=0.5/>") },
        { "unclosed quote", withText ("<QuillmoorZOLQjr Compress=\"0.5/>") },
        { "no end of element", withText ("<QuillmoorZOLQjr Compress=\"0.5\"") },
    };

    for (auto c : refused)
    {
        // The document in this case is well formed, so the changed first byte is the only reason
        // to refuse it. The loop copies each case because the table is const.
        if (std::string (c.what) == "another magic number")
            c.block[0] = 'X';
        // Starts with an entry to show that a failed read empties the list and leaves no old
        // values behind.
        Values values { { "untouched", 1.0f } };
        EXPECT_FALSE (StateBlock::read (c.block.data(), c.block.size(), values)) << c.what;
        EXPECT_TRUE (values.empty()) << c.what;
    }

    // Attributes that are not finite numbers are left out; the others are read.
    const auto mixed = withText ("<QuillmoorZOLQjr Compress=\"nan\" Makeup=\"abc\" Timing=\"inf\" VuMode='1.0' Bypass=\"1e400\"/>");
    Values values;
    // Succeeds with one usable attribute out of five. 1e400 is too large even for a double, and
    // VuMode shows that single quotes are accepted too.
    ASSERT_TRUE (StateBlock::read (mixed.data(), mixed.size(), values));
    EXPECT_EQ (values, (Values { { "VuMode", 1.0f } }));
}

TEST (StateBlock, RefusesTextThatIsNotJucesBase64)
{
    std::vector<uint8_t> block;
    // The number before the dot is the byte count: 70000 is claimed where two characters carry
    // only 12 bits, and the run of nines does not fit in 64 bits.
    for (const std::string text : { "", "12", "x.AB", "4.AB CD", "4.AB!D", "99999999999999999999.A", "70000.AB" })
        EXPECT_FALSE (StateBlock::fromText (text.data(), text.size(), block)) << text;
}
