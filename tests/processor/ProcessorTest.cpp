/*
 * Checks the processor as a host meets it: parameter list and value mapping, accepted channel
 * layouts, reported capabilities, AAX identifiers and the meter speed taken from the settings
 * file. Each test declares a TempHome before its Processor. That order matters because
 * construction reads the settings file, as the last test shows by writing the file first and
 * building the processor afterwards. Where several inputs share one rule, a table holds them and a
 * loop compares row by row.
 */
#include "processor/Processor.h"
#include "settings/SettingsFile.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

juce::AudioProcessor::BusesLayout layout (Set input, Set output)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (input);
    l.outputBuses.add (output);
    return l;
}
}

TEST (Processor, NewInstanceHasFiveParametersInOrderWithDefaults)
{
    TempHome home;
    Processor p;

    struct Expected
    {
        const char* id;
        const char* text;
        float normalised;
    };
    // Row order is the index order of getParameters. Makeup rests at 0.25 because its range starts
    // at -12 dB and spans 48 dB: -12 + 0.25 * 48 = 0 dB. Timing rests at 0.5, the middle one of
    // its three choices.
    const Expected expected[] = {
        { "Compress", "0.0 dB", 0.0f },
        { "Makeup", "0.0 dB", 0.25f },
        { "Timing", "slow", 0.5f },
        { "VuMode", "GR", 0.0f },
        { "Bypass", "Off", 0.0f },
    };

    const auto& params = p.getParameters();
    // Stops the test on a wrong count, since the loop below indexes five entries.
    ASSERT_EQ (params.size(), 5);

    for (int i = 0; i < 5; ++i)
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (expected[i].id));
        EXPECT_EQ (params[i]->getName (128), juce::String (expected[i].id));
        EXPECT_EQ (params[i]->getLabel(), juce::String());
        EXPECT_EQ (params[i]->getCurrentValueAsText(), juce::String (expected[i].text));
        EXPECT_FLOAT_EQ (params[i]->getValue(), expected[i].normalised);
        EXPECT_FLOAT_EQ (params[i]->getDefaultValue(), expected[i].normalised);
        EXPECT_TRUE (params[i]->isAutomatable());
        EXPECT_FALSE (params[i]->isMetaParameter());
    }

    // The member pointers must be the very objects in the list; two swapped ones would pass the
    // loop above and still steer the wrong parameter.
    EXPECT_EQ (p.compressParam, params[0]);
    EXPECT_EQ (p.makeupParam, params[1]);
    EXPECT_EQ (p.timingParam, params[2]);
    EXPECT_EQ (p.vuModeParam, params[3]);
    EXPECT_EQ (p.bypassParam, params[4]);
}

TEST (Processor, FloatParametersMapLinearlyAndSnapToTenths)
{
    TempHome home;
    Processor p;

    p.makeupParam->setValueNotifyingHost (0.5f);
    EXPECT_FLOAT_EQ (p.makeupParam->get(), 12.0f);

    // Hosts reach texts through the generic parameter interface.
    juce::AudioProcessorParameter& compress = *p.compressParam;
    juce::AudioProcessorParameter& makeup = *p.makeupParam;

    // Takes the host's route: text to normalised value to parameter. 7.46 lies off the 0.1 dB grid
    // and lands on 7.5; the trip through a normalised float is why the comparison allows a small
    // error.
    compress.setValueNotifyingHost (compress.getValueForText ("7.46"));
    EXPECT_NEAR (p.compressParam->get(), 7.5f, 1e-5f);

    compress.setValueNotifyingHost (compress.getValueForText ("6.5 dB"));
    EXPECT_NEAR (p.compressParam->get(), 6.5f, 1e-5f);

    // The length limit cuts the number before the unit is added: "12.5" shortened to three
    // characters is "12.", then " dB" follows. A limit of 0 means no cut, so the next line gets
    // the full "-12.0 dB".
    EXPECT_EQ (makeup.getText (p.makeupParam->convertTo0to1 (12.5f), 3), juce::String ("12. dB"));
    EXPECT_EQ (makeup.getText (0.0f, 0), juce::String ("-12.0 dB"));
}

TEST (Processor, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    TempHome home;
    Processor p;

    struct Case
    {
        Set input;
        Set output;
        bool accepted;
    };
    // Equal layouts are not enough, as the 5.1 row shows, and a disabled input is refused even
    // with a stereo output.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::create5point1(), Set::create5point1(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (Processor, AnswersCapabilitiesAndSingleProgram)
{
    TempHome home;
    Processor p;

    EXPECT_EQ (p.getName(), juce::String ("ZOLQjr"));
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getBypassParameter(), p.bypassParam);

    EXPECT_EQ (p.getNumPrograms(), 1);
    // Index 3 is beyond the single program and still gets its name; selecting program 2 below
    // likewise leaves program 0 current.
    EXPECT_EQ (p.getProgramName (3), juce::String ("Default"));
    p.setCurrentProgram (2);
    EXPECT_EQ (p.getCurrentProgram(), 0);

    EXPECT_EQ (p.getBus (true, 0)->getName(), juce::String ("Input"));
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Output"));
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
}

TEST (Processor, AaxIdentifierFollowsOutputLayoutAndVariant)
{
    TempHome home;
    Processor p;

    // Input and output differ in these two rows, so they pass only if the output picks the last
    // byte: 61 for stereo, 62 for mono. The boolean swaps the second byte from 63 to 79.
    EXPECT_EQ (p.getAAXPluginIDForMainBusConfig (Set::mono(), Set::stereo(), false), 0x6A636161);
    EXPECT_EQ (p.getAAXPluginIDForMainBusConfig (Set::stereo(), Set::mono(), false), 0x6A636162);
    EXPECT_EQ (p.getAAXPluginIDForMainBusConfig (Set::stereo(), Set::stereo(), true), 0x6A796161);
    EXPECT_EQ (p.getAAXPluginIDForMainBusConfig (Set::stereo(), Set::mono(), true), 0x6A796162);
}

TEST (Processor, MeterSpeedComesFromTheSettingsFile)
{
    struct Case
    {
        const char* fileText;
        bool expected;
    };
    // A missing or unparsable file gives true, but a document that parses without the attribute
    // gives false. The tag name plays no part.
    const Case cases[] = {
        { nullptr, true },
        { "<QuillmoorZOLQjrSettings setGRmeterToVU=\"0\"/>", false },
        { "<QuillmoorZOLQjrSettings setGRmeterToVU=\"true\"/>", true },
        { "<Other setGRmeterToVU=\"yes\"/>", true },
        { "<QuillmoorZOLQjrSettings setTooltips=\"1\"/>", false },
        { "not xml at all", true },
        { "", true },
    };

    for (const auto& c : cases)
    {
        // A fresh home per row keeps one row's file from reaching the next.
        TempHome home;
        if (c.fileText != nullptr)
        {
            const auto file = getSettingsFile();
            file.create();
            file.replaceWithText (c.fileText);
        }

        Processor p;
        EXPECT_EQ (p.grMeterToVU.load(), c.expected) << (c.fileText ? c.fileText : "(no file)");
    }
}
