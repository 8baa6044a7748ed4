/*
 * Runs the command-line renderer inside the test process on small generated audio files and checks
 * its exit code, its error text and the files it leaves. A fixture writes the inputs before each
 * test, and the tests pass arguments as a user would type them. Refused runs must leave the folder
 * and the input as they were. Accepted runs are compared with a Processor driven directly at the
 * same settings, block size and precision, and repeated runs are compared byte for byte. The
 * direct run repeats the settings by hand, so both places have to change together.
 */
#include "tools/render/RenderTool.h"
#include "processor/Processor.h"
#include "tests/common/TempHome.h"
#include "tools/common/WavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace
{
// Both inputs are written at this rate and the direct run is prepared with it, so the comparison
// holds only while the two agree.
constexpr double sampleRate = 44100.0;

// A folder with a short stereo input (a tone whose level steps, so the compressor moves),
// a mono input, and the non-audio files the error cases need.
class RenderToolTest : public ::testing::Test
{
protected:
    // Declared first because the paths below are built from it as the members are initialised in
    // order.
    TempHome home;
    juce::File folder = home.path().getChildFile ("audio");
    juce::File stereoInput = folder.getChildFile ("in.wav");
    juce::File monoInput = folder.getChildFile ("mono.aiff");
    juce::File output = folder.getChildFile ("out.wav");

    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on both
    // inputs being present. The output is only named, not created.
    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (WavFile::write (toneBursts (2), sampleRate, 32, stereoInput));

        // AIFF input through the same reader; written by JUCE's AIFF writer.
        juce::AiffAudioFormat aiff;
        // The stream stays owned here until the writer is known to exist: a failed
        // createWriterFor() leaves the stream with its caller, a successful one hands it to the
        // writer. Releasing earlier would leak it on failure, and not releasing at all would
        // delete it twice. The writer goes out of scope at the end of SetUp, which finishes and
        // closes the file before a test reads it.
        auto stream = std::make_unique<juce::FileOutputStream> (monoInput);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            aiff.createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));
        ASSERT_NE (writer, nullptr);
        stream.release();
        const auto mono = toneBursts (1);
        ASSERT_TRUE (writer->writeFromAudioSampleBuffer (mono, 0, mono.getNumSamples()));
    }

    static juce::AudioBuffer<float> toneBursts (int numChannels)
    {
        // 44100 * 0.6 gives 26460 samples per channel, the length that the block sizes and the
        // size check further down are measured against.
        juce::AudioBuffer<float> buffer (numChannels, static_cast<int> (sampleRate * 0.6));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Integer division makes the level change every 6000 samples: 0 to 5999 are quiet at
            // 0.05, 6000 to 11999 loud at 0.7, and so on, ending with a quiet stretch from 24000.
            const double level = (i / 6000) % 2 == 0 ? 0.05 : 0.7;
            // Adding the channel number shifts the second channel by one radian, so the two
            // channels differ and a swap or a copy of one over the other would show up.
            for (int channel = 0; channel < numChannels; ++channel)
                buffer.setSample (channel, i, static_cast<float> (level * std::sin (0.0712 * i + channel)));
        }
        return buffer;
    }

    RenderTool::Result run (juce::StringArray arguments)
    {
        ProgressBar silent (stderr, false);
        return RenderTool::run (arguments, silent);
    }

    // A file that cannot be read gives an empty block rather than a failure, so a caller comparing
    // two files should also check that there is something in them.
    static juce::MemoryBlock bytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }
};

// What the tool must give: the Processor run block by block in the test itself.
juce::AudioBuffer<float> processDirectly (const juce::AudioBuffer<float>& input, int blockSize,
                                          bool doublePrecision)
{
    // These three values mirror the options --compress 30, --makeup 6 and --timing auto in the
    // test that calls this function.
    Processor p;
    *p.compressParam = 30.0f;
    *p.makeupParam = 6.0f;
    *p.timingParam = 2;

    const auto set = input.getNumChannels() == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    EXPECT_TRUE (p.setBusesLayout (layout));
    // Layout, precision and rate are settled before prepareToPlay(), so that the processor
    // prepares for the channels and sample type it is then given.
    p.setProcessingPrecision (doublePrecision ? juce::AudioProcessor::doublePrecision
                                              : juce::AudioProcessor::singlePrecision);
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    // Starts as a copy of the input and is processed in place, block by block.
    juce::AudioBuffer<float> out (input);
    juce::MidiBuffer midi;

    for (int start = 0; start < out.getNumSamples(); start += blockSize)
    {
        const int length = juce::jmin (blockSize, out.getNumSamples() - start);
        // This buffer refers to the samples of out instead of copying them, so whatever is written
        // to it lands in the result. The last block is shorter: 26460 samples in blocks of 256
        // leave 92, and in blocks of 100 leave 60.
        juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), out.getNumChannels(), start, length);

        if (! doublePrecision)
        {
            p.processBlock (block, midi);
            continue;
        }

        // The double path needs a buffer of its own: samples are widened, processed, then rounded
        // back to float, since the result is compared with a file of floats.
        juce::AudioBuffer<double> wide (block.getNumChannels(), length);
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < length; ++i)
                wide.setSample (c, i, block.getSample (c, i));
        p.processBlock (wide, midi);
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < length; ++i)
                block.setSample (c, i, static_cast<float> (wide.getSample (c, i)));
    }
    return out;
}
}

TEST_F (RenderToolTest, BadInputGivesOneLineErrorExitCodeAndNoOutput)
{
    // Files the cases refer to by name.
    const auto text = folder.getChildFile ("notes.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    const auto existing = folder.getChildFile ("existing.wav");
    ASSERT_TRUE (existing.replaceWithText ("keep me"));
    // Other names of the input: a hard link everywhere, and a symbolic link where a user may make
    // one (Windows wants a privilege for it).
    const auto hardLink = folder.getChildFile ("hard-link.wav");
    std::error_code linkError;
    // The overload with an error code reports a failure as a value, so the assertion below can
    // print the reason instead of an exception ending the test.
    std::filesystem::create_hard_link (std::filesystem::u8path (stereoInput.getFullPathName().toStdString()),
                                       std::filesystem::u8path (hardLink.getFullPathName().toStdString()), linkError);
    ASSERT_FALSE (linkError) << linkError.message();
    const auto link = folder.getChildFile ("link.wav");
#if ! JUCE_WINDOWS
    ASSERT_TRUE (stereoInput.createSymbolicLink (link, true));
#endif
    juce::AudioBuffer<float> fourChannels (4, 100);
    fourChannels.clear();
    const auto surround = folder.getChildFile ("four.wav");
    ASSERT_TRUE (WavFile::write (fourChannels, sampleRate, 24, surround));

    const auto in = stereoInput.getFullPathName();
    const auto out = output.getFullPathName();
    const auto inputBytes = bytes (stereoInput);

    struct Case
    {
        juce::StringArray arguments;
        // The cases expect 2 when the arguments themselves are wrong and 1 when they parse but a
        // file or folder they name cannot be used.
        int exitCode;
        const char* message;
    };

    std::vector<Case> cases = {
        { { "--compress", "48.5", in, out }, 2, "--compress must be between 0 and 48, got 48.5" },
        { { "--compress=-1", in, out }, 2, "--compress must be between 0 and 48" },
        { { "--makeup", "37", in, out }, 2, "--makeup must be between -12 and 36" },
        { { "--makeup", "loud", in, out }, 2, "--makeup needs a number, got \"loud\"" },
        { { "--timing", "medium", in, out }, 2, "--timing must be fast, slow or auto" },
        { { "--block", "0", in, out }, 2, "--block must be between 1 and 65536" },
        { { "--block", "64.5", in, out }, 2, "--block needs a whole number" },
        { { "--precision", "half", in, out }, 2, "--precision must be float or double" },
        { { "--format", "16", in, out }, 2, "--format must be 24 or float" },
        { { "--ratio", "4", in, out }, 2, "unknown option --ratio" },
        { { in, out, "--compress" }, 2, "--compress needs a value" },
        { { "--force=yes", in, out }, 2, "--force takes no value" },
        { { in }, 2, "expected an input file and an output file" },
        { { folder.getChildFile ("missing.wav").getFullPathName(), out }, 1, "cannot find input file" },
        { { folder.getFullPathName(), out }, 1, "is a folder, not an audio file" },
        { { text.getFullPathName(), out }, 1, "is not a readable WAV or AIFF file" },
        { { surround.getFullPathName(), out }, 1, "has 4 channels; only mono and stereo" },
        { { in, existing.getFullPathName() }, 1, "exists (use --force to replace it)" },
        { { "--force", in, in }, 1, "is the input file" },
        { { "--force", in, folder.getChildFile ("sub/../in.wav").getFullPathName() }, 1, "is the input file" },
        { { "--force", in, hardLink.getFullPathName() }, 1, "is the input file" },
        { { in, folder.getChildFile ("no-such-folder/out.wav").getFullPathName() }, 1, "does not exist" },
    };
    // Where no symbolic link was made above, this case is left out.
    if (link.exists())
        cases.push_back ({ { "--force", in, link.getFullPathName() }, 1, "is the input file" });

    // Taken after the last fixture file is made, because only the number of entries is compared:
    // seven with the symbolic link, six without it.
    const auto filesBefore
        = folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = run (c.arguments);

        EXPECT_EQ (result.exitCode, c.exitCode);
        EXPECT_TRUE (result.standardError.startsWith ("zolqjr-render: ")) << result.standardError;
        EXPECT_TRUE (result.standardError.contains (c.message)) << result.standardError;
        // The first newline must also be the last character. Text without a newline fails, as -1
        // is not its last index, and so does a second line. Empty text would give -1 on both
        // sides, but the prefix check above rejects it.
        EXPECT_EQ (result.standardError.indexOfChar ('\n'), result.standardError.length() - 1) << "one line";
        EXPECT_FALSE (output.exists());
        EXPECT_EQ (
            folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no)
                .size(),
            filesBefore.size())
            << "a temporary file was left behind";
    }

    // Several cases aim --force at the input under another name, so its content is compared as
    // well as the error.
    EXPECT_EQ (bytes (stereoInput), inputBytes);
    EXPECT_EQ (existing.loadFileAsString(), juce::String ("keep me"));
}

TEST_F (RenderToolTest, RenderedFileEqualsProcessingTheSamplesBlockByBlock)
{
    struct Case
    {
        juce::File* input;
        int blockSize;
        const char* precision;
    };

    // Block sizes that do not divide the length, so the short last block is covered too.
    std::vector<Case> cases = { { &stereoInput, 256, "float" }, { &monoInput, 100, "double" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input->getFileName() + " " + c.precision);
        // The run below passes no --force, so the file left by the previous case would make it
        // fail with "exists".
        output.deleteFile();

        const auto result = run ({ "--compress", "30", "--makeup", "6", "--timing", "auto", "--block",
                                   juce::String (c.blockSize), "--precision", c.precision, "--format", "float",
                                   c.input->getFullPathName(), output.getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.standardError;

        juce::AudioBuffer<float> input, rendered;
        double inputRate = 0.0, renderedRate = 0.0;
        // The expected audio starts from the samples read back from the file, not from
        // toneBursts(): the AIFF holds 24-bit values, which differ slightly from the generated
        // floats.
        ASSERT_TRUE (WavFile::read (*c.input, input, inputRate));
        ASSERT_TRUE (WavFile::read (output, rendered, renderedRate));
        EXPECT_EQ (renderedRate, inputRate);

        const auto expected = processDirectly (input, c.blockSize, juce::String (c.precision) == "double");
        // Equal dimensions are asserted first, since the loops below index both buffers by the
        // size of the rendered one.
        ASSERT_EQ (rendered.getNumChannels(), expected.getNumChannels());
        ASSERT_EQ (rendered.getNumSamples(), expected.getNumSamples());

        // The processed audio must be audibly changed, so equality below is not trivially true.
        EXPECT_GT (std::abs (expected.getMagnitude (0, 0, expected.getNumSamples())
                             - input.getMagnitude (0, 0, input.getNumSamples())),
                   0.01f);

        // A 32-bit float WAV stores the samples exactly, so they must match bit for bit.
        int mismatches = 0;
        for (int channel = 0; channel < rendered.getNumChannels(); ++channel)
            for (int i = 0; i < rendered.getNumSamples(); ++i)
                mismatches += rendered.getSample (channel, i) != expected.getSample (channel, i) ? 1 : 0;
        EXPECT_EQ (mismatches, 0);
    }
}

TEST_F (RenderToolTest, SameInputAndSettingsRenderIdenticalBytes)
{
    const auto second = folder.getChildFile ("second.wav");
    const juce::StringArray settings { "--compress", "40", "--makeup", "12", "--timing", "fast" };

    auto render = [&] (const juce::File& target, bool force) {
        // Works on a copy, so that --force and the paths of one run do not carry over into the
        // next.
        auto arguments = settings;
        if (force)
            arguments.add ("--force");
        arguments.addArray ({ stereoInput.getFullPathName(), target.getFullPathName() });
        return run (arguments).exitCode;
    };

    ASSERT_EQ (render (output, false), 0);
    ASSERT_EQ (render (second, false), 0);
    const auto first = bytes (output);
    // At three bytes a sample, 26460 stereo frames take 158760 bytes, a little above this limit of
    // 156044. It also keeps the equality below from passing on two empty blocks.
    EXPECT_GT (first.getSize(), 44u + 3u * 2u * 26000u);
    EXPECT_EQ (bytes (second), first);

    // Replacing an output with --force gives the same bytes again.
    ASSERT_EQ (render (output, true), 0);
    EXPECT_EQ (bytes (output), first);
}
