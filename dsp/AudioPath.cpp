#include "dsp/AudioPath.h"

#include "dsp/FiniteCheck.h"
#include "dsp/SampleRate.h"

#include <algorithm>
#include <cmath>

namespace
{
// Beyond +120 dBFS a sample is a fault upstream, not audio.
constexpr double largestPlausibleSample = 1.0e6;

// A faulty upstream plug-in can send NaN, infinity or absurd values; nothing downstream is
// ever reset, and the detectors would take seconds to forget such a level, so these samples
// enter as silence (NaN fails the comparison too).
template <typename Sample>
double readSample (Sample s) noexcept
{
    const auto x = static_cast<double> (s);
    return std::abs (x) <= largestPlausibleSample ? x : 0.0;
}

// The plug-in never hands a non-finite sample to the host.
double finiteOrSilence (double x) noexcept
{
    return std::isfinite (x) ? x : 0.0;
}

/** The mono and the stereo loop are one loop over the channel count; where they differ, they
    differ on purpose, as the two loops were tuned and their renders are kept, and the rules say
    how. */
template <int numChannels>
struct ChannelRules;

template <>
struct ChannelRules<1>
{
    /** The make-up smoother's 0.9 and 0.1, in single precision as the mono loop was tuned. */
    static constexpr double makeupKeep = 0.8999999761581421, makeupTake = 0.10000002384185791;
    /** The mono engine hears the input without the fade gain. */
    static constexpr bool engineHearsFade = false;
    /** The mono output meter hears the sample as written, in the host's precision. */
    static constexpr bool meterHearsWrittenSample = true;
};

template <>
struct ChannelRules<2>
{
    /** The same smoother in double precision. */
    static constexpr double makeupKeep = 0.9, makeupTake = 0.09999999999999998;
    /** The stereo engine hears the input times the fade gain. */
    static constexpr bool engineHearsFade = true;
    /** The stereo output meter hears the mean of both magnitudes before rounding. */
    static constexpr bool meterHearsWrittenSample = false;
};

/** The right engine input's trim: it keeps one signal on both channels from running the two
    chains in perfect lockstep. */
constexpr double rightInputTrim = 0.999999999;
} // namespace

void AudioPath::designMeters (double sampleRate, bool slowGainReduction) noexcept
{
    meterSampleRate = usableSampleRate (sampleRate);
    designMeterFilters (outputMeterFilter, grMeterFilter, meterSampleRate, slowGainReduction);
}

void AudioPath::designMeterFilters (MeterBallistics& outputMeter, MeterBallistics& gainReductionMeter,
                                    double sampleRate, bool slowGainReduction) noexcept
{
    outputMeter.setupVuBallistics (sampleRate);

    if (slowGainReduction)
        gainReductionMeter.setupVuBallistics (sampleRate);
    else
        gainReductionMeter.setupGainReductionBallistics (sampleRate);
}

void AudioPath::prepare (Timing timing, double sampleRate, double amount) noexcept
{
    engine.setup (timing, sampleRate, amount);
    // From 1.0 the smoother takes one more step, to about 1.0001, and then stands still.
    fadeInGain = 1.0f;

    for (auto& hiss : hissNoise)
        hiss.setup (meterSampleRate);
}

// Engine settings change at block boundaries only, whereas the make-up gain glides to its new
// value sample by sample.
void AudioPath::beginBlock (const BlockSettings& settings) noexcept
{
    block = settings;
    engine.setup (settings.timing, settings.sampleRate, settings.amount);
}

void AudioPath::stepSmoothers (double makeupSmoothingKeep, double makeupSmoothingTake) noexcept
{
    const double makeup = block.makeup;
    if (makeupGainSmoothed != makeup)
        makeupGainSmoothed = makeupGainSmoothed * makeupSmoothingKeep + makeup * makeupSmoothingTake;

    if (fadeInGain <= 1.0f)
        fadeInGain = fadeInGain + 0.0001f;
}

// Moves a tenth of the remaining way per sample. From 0 towards 1 it passes 0.9999, where the
// engine stops being run, after 88 steps.
void AudioPath::stepBypassMix() noexcept
{
    const double target = block.bypassed ? 1.0 : 0.0;
    if (bypassMix != target)
        bypassMix = bypassMix * 0.9 + target * 0.09999999999999998;
}

// Gains above 0.65 count as 0.65: 0.8 is metered as 0.65, while 0.3 goes through unchanged.
void AudioPath::meterGainReduction (double engineGain) noexcept
{
    grMeterValue = grMeterFilter.process (std::abs (std::min (0.65, engineGain)));
}

// Each chunk runs in three steps: the smoothers and the bypass crossfade first (they never depend
// on the engine's output), which also gathers the samples the engine runs on; then the engine on
// all of them at once; then hiss, make-up, crossfade and meters sample by sample as before.

template <int numChannels, typename Sample>
void AudioPath::processChannels (Sample* const* channels, int numSamples) noexcept
{
    using Rules = ChannelRules<numChannels>;

    for (int start = 0; start < numSamples; start += Chunk::length)
    {
        const int length = std::min (Chunk::length, numSamples - start);
        Sample* chunkSamples[static_cast<size_t> (numChannels)];
        for (int ch = 0; ch < numChannels; ++ch)
            chunkSamples[ch] = channels[ch] + start;

        int numRunning = 0;

        for (int i = 0; i < length; ++i)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                chunk.input[ch][i] = readSample (chunkSamples[ch][i]);

            stepSmoothers (Rules::makeupKeep, Rules::makeupTake);
            chunk.makeup[i] = static_cast<Sample> (makeupGainSmoothed);
            chunk.fade[i] = fadeInGain;
            chunk.runsEngine[i] = bypassMix < 0.9999;

            if (chunk.runsEngine[i])
            {
                for (int ch = 0; ch < numChannels; ++ch)
                {
                    double x = chunk.input[ch][i];
                    if (ch == 1)
                        x = x * rightInputTrim;
                    if constexpr (Rules::engineHearsFade)
                        x = x * static_cast<double> (fadeInGain);
                    chunk.engineInput[ch][numRunning] = x;
                }

                ++numRunning;
            }

            stepBypassMix();
            chunk.bypassMix[i] = bypassMix;
        }

        double engineGain = engine.getGain();
        runEngine (numChannels, numRunning);

        for (int i = 0, j = 0; i < length; ++i)
        {
            double out[static_cast<size_t> (numChannels)];

            for (int ch = 0; ch < numChannels; ++ch)
                out[ch] = lastOutput[ch];

            if (chunk.runsEngine[i])
            {
                for (int ch = 0; ch < numChannels; ++ch)
                    out[ch] = chunk.makeup[i] * (chunk.engineOutput[ch][j] * (hissNoise[ch].step() * hissLevel + 1.0));

                engineGain = chunk.engineGain[j++];
            }

            for (int ch = 0; ch < numChannels; ++ch)
            {
                // the dry share is the unscaled input; the fade applies while the plug-in is on
                const double wet = out[ch];
                out[ch] = wet + (chunk.input[ch][i] - wet) * chunk.bypassMix[i];
                if (! block.bypassed)
                    out[ch] *= chunk.fade[i];
                out[ch] = finiteOrSilence (out[ch]);

                lastOutput[ch] = out[ch];
                chunkSamples[ch][i] = static_cast<Sample> (out[ch]);
            }

            meterGainReduction (engineGain);

            if constexpr (Rules::meterHearsWrittenSample)
                outputEnvelope = outputMeterFilter.process (std::abs (static_cast<double> (chunkSamples[0][i])));
            else
                outputEnvelope = outputMeterFilter.process ((std::abs (out[0]) + std::abs (out[1])) * 0.5);
        }
    }
}

template <typename Sample>
void AudioPath::processMono (Sample* samples, int numSamples) noexcept
{
    Sample* const channels[] = { samples };
    processChannels<1> (channels, numSamples);
}

template <typename Sample>
void AudioPath::processStereo (Sample* left, Sample* right, int numSamples) noexcept
{
    Sample* const channels[] = { left, right };
    processChannels<2> (channels, numSamples);
}

// Always passes two channel pointers; in mono only the first has been filled, and the count says
// so. numFrames is 0 when bypass skips the whole chunk.
void AudioPath::runEngine (int numChannels, int numFrames) noexcept
{
    const double* input[2] = { chunk.engineInput[0], chunk.engineInput[1] };
    double* output[2] = { chunk.engineOutput[0], chunk.engineOutput[1] };
    engine.processBlock (numChannels, input, output, chunk.engineGain, numFrames);
}

void AudioPath::recoverFromNonFiniteState() noexcept
{
    if (! engine.isStateFinite())
    {
        engine = Engine();
        engine.setup (block.timing, block.sampleRate, block.amount);
    }

    const bool metersFinite = allFinite ({ grMeterValue, outputEnvelope, grMeterFilter.envelope,
                                           outputMeterFilter.envelope })
                              && grMeterFilter.filter.isFinite() && outputMeterFilter.filter.isFinite();
    if (! metersFinite)
    {
        grMeterFilter = outputMeterFilter = MeterBallistics();
        grMeterValue = restingGainReductionReading;
        outputEnvelope = 0.0;
    }
}

// The template bodies are in this source file, so other files can only link against the sample
// types instantiated here.
template void AudioPath::processMono<float> (float*, int) noexcept;
template void AudioPath::processMono<double> (double*, int) noexcept;
template void AudioPath::processStereo<float> (float*, float*, int) noexcept;
template void AudioPath::processStereo<double> (double*, double*, int) noexcept;
