/*
 * Checks how a Processor saves its parameters to a binary block and reads them back, from exact
 * bytes to damaged input. Saved values are normalised from 0 to 1, while Values holds decibels,
 * choice indices and a switch, so the tests cover the conversion as well. Well-formed XML goes
 * through restore(), which wraps it as JUCE does; damaged blocks are built by hand. expectValues
 * compares all five parameters, so a change to one that should have stayed put also fails.
 */
#include "processor/Processor.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Counts the change notifications the host would receive.
struct NotificationCounter : juce::AudioProcessorListener
{
    int changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// The text must be well-formed: parseXML returns null otherwise, and the result is dereferenced.
// Malformed texts go through rawBlock instead.
juce::MemoryBlock blockWithXml (const juce::String& xmlText)
{
    const auto xml = juce::parseXML (xmlText);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

void restore (Processor& p, const juce::String& xmlText)
{
    const auto block = blockWithXml (xmlText);
    p.setStateInformation (block.getData(), (int) block.getSize());
}

struct Values
{
    float compress, makeup;
    int timing, vuMode;
    bool bypass;
};

Values valuesOf (const Processor& p)
{
    return { p.compressParam->get(), p.makeupParam->get(), p.timingParam->getIndex(),
             p.vuModeParam->getIndex(), p.bypassParam->get() };
}

// Decibel values pass through normalised floats, so they get a small tolerance; indices and the
// switch must match exactly. The context names the failing case.
void expectValues (const Processor& p, const Values& v, const juce::String& context)
{
    const auto actual = valuesOf (p);
    EXPECT_NEAR (actual.compress, v.compress, 1e-5f) << context;
    EXPECT_NEAR (actual.makeup, v.makeup, 1e-5f) << context;
    EXPECT_EQ (actual.timing, v.timing) << context;
    EXPECT_EQ (actual.vuMode, v.vuMode) << context;
    EXPECT_EQ (actual.bypass, v.bypass) << context;
}

const Values defaults { 0.0f, 0.0f, 1, 0, false };
}

TEST (PluginState, NewInstanceWritesTheDocumentedBlock)
{
    TempHome home;
    Processor p;
    juce::MemoryBlock block;
    p.getStateInformation (block);

    const auto* bytes = static_cast<const char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), juce::String ("VC2!"));
    // Four bytes of magic, four of little-endian text length and one closing zero make up the 9
    // bytes around the text.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (bytes + 4), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (bytes + 8, (int) block.getSize() - 9);
    // Makeup runs from -12 to 36 dB, so its default of 0 dB is stored as 12 / 48 = 0.25. Timing
    // index 1 of 0 to 2 is stored as 0.5.
    EXPECT_EQ (text, juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QuillmoorZOLQjr Compress=\"0.0\" "
                                   "Makeup=\"0.25\" Timing=\"0.5\" VuMode=\"0.0\" Bypass=\"0.0\"/>"));
}

TEST (PluginState, RoundTripReproducesEveryParameter)
{
    TempHome home;
    // Each value set here differs from its default, so a parameter that was not saved or restored
    // would show up in the fresh instance.
    Processor source;
    *source.compressParam = 17.3f;
    *source.makeupParam = -7.9f;
    *source.timingParam = 2;
    *source.vuModeParam = 1;
    *source.bypassParam = true;

    juce::MemoryBlock block;
    source.getStateInformation (block);

    Processor fresh;
    fresh.setStateInformation (block.getData(), (int) block.getSize());
    expectValues (fresh, valuesOf (source), "round trip");
}

TEST (PluginState, RestoreRules)
{
    struct Case
    {
        const char* xml;
        Values expected;
    };
    // Normalised values are limited to 0 to 1 and then scaled: Compress 0.15625 * 48 = 7.5, and 2
    // ends at 48. Timing rounds to the nearest index, so 0.3 * 2 = 0.6 gives 1 and 0.2 * 2 = 0.4
    // gives 0. Text that is not a number counts as 0, the bottom of the range and not the default,
    // which for Makeup is -12. The root tag's name does not matter, but attribute names are
    // case-sensitive.
    const Case cases[] = {
        { "<AnyTag Compress=\"0.5\" Makeup=\"0.75\" Timing=\"1\" VuMode=\"1\" Bypass=\"1\"/>", { 24.0f, 24.0f, 2, 1, true } },
        { "<QuillmoorZOLQjr Makeup=\"0.5\"/>", { 0.0f, 12.0f, 1, 0, false } },
        { "<X Timing=\"0.3\"/>", { 0.0f, 0.0f, 1, 0, false } },
        { "<X Timing=\"0.2\"/>", { 0.0f, 0.0f, 0, 0, false } },
        { "<X Bypass=\"0.5\"/>", { 0.0f, 0.0f, 1, 0, true } },
        { "<X Bypass=\"0.49\"/>", { 0.0f, 0.0f, 1, 0, false } },
        { "<X Compress=\"2\"/>", { 48.0f, 0.0f, 1, 0, false } },
        { "<X Compress=\"-1\"/>", { 0.0f, 0.0f, 1, 0, false } },
        { "<X Compress=\"abc\" Makeup=\"abc\" Timing=\"abc\"/>", { 0.0f, -12.0f, 0, 0, false } },
        { "<X compress=\"1\" Unknown=\"1\"/>", { 0.0f, 0.0f, 1, 0, false } },
        { "<X Compress=\"0.15625\"/>", { 7.5f, 0.0f, 1, 0, false } },
        // JUCE reads "nan" as NaN, which no range limits; it counts as any other non-number.
        { "<X Compress=\"nan\" Makeup=\"NaN\" Timing=\"nan\" Bypass=\"nan\"/>", { 0.0f, -12.0f, 0, 0, false } },
    };

    for (const auto& c : cases)
    {
        // A new instance per case, so an attribute missing from the XML is checked against the
        // default and not against the previous case's value.
        TempHome home;
        Processor p;
        restore (p, c.xml);
        expectValues (p, c.expected, c.xml);
    }
}

TEST (PluginState, BadBlocksChangeNothing)
{
    TempHome home;
    Processor p;
    *p.compressParam = 10.0f;
    // 10 dB is neither the default nor the 48 dB that the valid text would set, so both a reset
    // and an accepted block would be noticed.
    const Values before { 10.0f, 0.0f, 1, 0, false };

    auto valid = blockWithXml ("<X Compress=\"1\"/>");
    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    auto zeroLength = valid;
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    // A header alone: the length field promises text, but none follows.
    const juce::MemoryBlock eightBytes (valid.getData(), 8);
    const juce::String notXml ("VC2!\x05\0\0\0hello");
    const juce::MemoryBlock garbage (notXml.toRawUTF8(), 13);

    // Texts on which JUCE's XML reader would read past the block or never return.
    const auto rawBlock = [] (const char* text) {
        // Starts with a length of zero, appends the text and then writes its true length at offset
        // 4 in little-endian order. The header is therefore correct and only the text is at fault.
        juce::MemoryBlock block ("VC2!\0\0\0\0", 8);
        block.append (text, std::strlen (text));
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) std::strlen (text));
        block.copyFrom (&length, 4, 4);
        return block;
    };
    const auto malformedUtf8 = rawBlock ("<X Compress=\"1\"/>\xf6");
    const auto instructionInside = rawBlock ("<X Compress=\"1\"><?pi?>text</X>");
    const auto unfinishedReference = rawBlock ("<X Compress=\"1\" Makeup=\"&#");
    const auto selfReferringEntity = rawBlock ("<!DOCTYPE X [<!ENTITY v \"&v;\">]><X Compress=\"&v;\"/>");
    const auto unknownEntity = rawBlock ("<X Compress=\"1\">&<a;</X>");

    const juce::MemoryBlock* blocks[] = { &wrongMagic, &zeroLength, &eightBytes, &garbage,
                                          &malformedUtf8, &instructionInside, &unfinishedReference,
                                          &selfReferringEntity, &unknownEntity };
    p.setStateInformation (nullptr, 0);
    for (const auto* b : blocks)
        p.setStateInformation (b->getData(), (int) b->getSize());

    // Checked once after all the blocks, so a failure shows that one of them was accepted, but not
    // which.
    expectValues (p, before, "bad blocks");
}

TEST (PluginState, LengthFieldBeyondTheDataUsesTheBytesPresent)
{
    TempHome home;
    Processor p;
    auto block = blockWithXml ("<X Makeup=\"0.5\"/>");
    // Sets the length to 0x7f7f7f7f, over two thousand million bytes, the largest part of which
    // cannot be there. The text itself is whole, so it is still restored.
    std::memset (static_cast<char*> (block.getData()) + 4, 0x7f, 4);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_FLOAT_EQ (p.makeupParam->get(), 12.0f);
}

TEST (PluginState, RestoringTheCurrentValuesSendsNoNotification)
{
    TempHome home;
    Processor p;
    *p.compressParam = 30.0f;

    juce::MemoryBlock block;
    // Saved after COMPRESS was changed, so the block holds exactly what the instance already has.
    p.getStateInformation (block);

    NotificationCounter counter;
    p.addListener (&counter);
    p.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (counter.changes, 0);

    // Shows that the counter does hear changes. COMPRESS goes from 30 to 0 while the other
    // parameters are at their defaults already, so exactly one notification is due.
    restore (p, "<X Compress=\"0\"/>");
    EXPECT_EQ (counter.changes, 1);
    // The counter is declared after the processor and destroyed first, so it is removed before the
    // processor could call it again.
    p.removeListener (&counter);
}
