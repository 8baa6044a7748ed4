/*
 * Runs sine blocks through a Processor and checks the audio and meter readings that come out.
 * render() is the common path: it fills a block, has it processed in place and appends the result
 * to one long buffer. Parameters are set between renders, because the tests expect them to act
 * from the next block on. A Processor keeps its state from one render to the next, so the order of
 * renders within a test matters.
 */
#include "processor/Processor.h"
#include "tests/common/PreparedProcessor.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// The start position counts samples from the beginning of the render, so the 1 kHz phase runs on
// across blocks. Restarting at zero would put a jump at each block edge, since 256 samples are not
// a whole number of 48-sample periods.
template <typename Sample>
void fillSine (juce::AudioBuffer<Sample>& buffer, long start, double level)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (Sample) (level * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) (start + i) / sampleRate)));
}

template <typename Sample>
juce::AudioBuffer<Sample> render (Processor& p, int numChannels, int numBlocks, double level)
{
    juce::AudioBuffer<Sample> all (numChannels, numBlocks * blockSize);
    juce::AudioBuffer<Sample> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        // processBlock overwrites its input, so the block is filled afresh each time round. Each
        // render starts the sine at sample 0 again.
        fillSine (block, (long) b * blockSize, level);
        p.processBlock (block, midi);
        for (int ch = 0; ch < numChannels; ++ch)
            all.copyFrom (ch, b * blockSize, block, ch, 0, blockSize);
    }
    return all;
}

void prepare (Processor& p, int numChannels)
{
    ASSERT_TRUE (prepareProcessor (p, numChannels, sampleRate, blockSize));
}
}

TEST (BlockProcessing, FloatBuffersMatchDoubleBuffersToSinglePrecision)
{
    for (int channels : { 1, 2 })
    {
        TempHome home;
        // Two instances, so that neither run inherits compressor state from the other.
        Processor f, d;
        for (auto* p : { &f, &d })
        {
            prepare (*p, channels);
            *p->compressParam = 30.0f;
            *p->makeupParam = 6.0f;
        }

        const auto floats = render<float> (f, channels, 40, 0.5);
        const auto doubles = render<double> (d, channels, 40, 0.5);

        // The float path rounds the input, the make-up gain and each output sample to single
        // precision; through the compressor's feedback that stays within a few float steps.
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < floats.getNumSamples(); ++i)
                ASSERT_NEAR (floats.getSample (ch, i), doubles.getSample (ch, i), 1e-5) << channels << " " << i;
    }
}

TEST (BlockProcessing, CompressAndBypassParametersActAtTheNextBlock)
{
    TempHome home;
    Processor p;
    prepare (p, 2);

    // Looks only at the second half of a render, past the settling. Of 100 blocks, 25600 samples,
    // it skips the first 12800, about 267 ms.
    const auto peak = [] (const juce::AudioBuffer<float>& b) { return b.getMagnitude (b.getNumSamples() / 2, b.getNumSamples() / 2); };

    const auto gentle = peak (render<float> (p, 2, 100, 0.5));
    *p.compressParam = 48.0f;
    const auto squeezed = peak (render<float> (p, 2, 100, 0.5));
    *p.bypassParam = true;
    const auto dry = peak (render<float> (p, 2, 100, 0.5));

    EXPECT_GT (gentle, 0.3);
    EXPECT_LT (squeezed, 0.5 * gentle);
    // Bypassed, the sine returns at its input level of 0.5, although COMPRESS is still at 48.
    EXPECT_NEAR (dry, 0.5, 1e-3);
}

TEST (BlockProcessing, MeterReadingsAndModeFollowTheAudio)
{
    TempHome home;
    Processor p;
    prepare (p, 2);
    *p.compressParam = 48.0f;
    *p.vuModeParam = 1;
    // Setting the parameter does not touch vuMode; it follows when a block is processed.
    EXPECT_EQ (p.vuMode.load(), 0);

    render<float> (p, 2, 200, 0.5);
    EXPECT_EQ (p.vuMode.load(), 1);
    EXPECT_LT (p.grMeterValue.load(), 0.5);
    EXPECT_GT (p.vuMeterValue.load(), 0.01);
}

TEST (BlockProcessing, MeterRedesignRequestReachesTheAudioThreadAtTheNextBlock)
{
    TempHome home;
    Processor slow, fast;
    for (auto* p : { &slow, &fast })
    {
        prepare (*p, 2);
        *p->compressParam = 48.0f;
        // 400 blocks of silence, about 2.1 seconds, bring both meters to rest, so they start the
        // loud passage alike.
        render<float> (*p, 2, 400, 0.0);
    }

    fast.grMeterToVU = false;
    fast.requestMeterRedesign();

    // 30 ms of heavy compression: the fast meter (5 Hz, 1 ms fall) has moved much further.
    render<float> (slow, 2, 6, 0.9);
    // Six blocks are 1536 samples, or 32 ms: short enough that the slower meter is still on its
    // way. Over a long render both would settle and the difference could vanish.
    render<float> (fast, 2, 6, 0.9);
    EXPECT_LT (fast.grMeterValue.load(), slow.grMeterValue.load() - 0.05);
}

// No prepare() here: the audio and both meters must be finite on the values a new instance starts
// with.
TEST (BlockProcessing, ProcessingBeforePrepareStaysFinite)
{
    TempHome home;
    Processor p;
    const auto out = render<float> (p, 2, 20, 0.5);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
    EXPECT_TRUE (std::isfinite (p.grMeterValue.load()));
    EXPECT_TRUE (std::isfinite (p.vuMeterValue.load()));
}
