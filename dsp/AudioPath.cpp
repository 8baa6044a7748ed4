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
}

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
    fadeInGain = 1.0f;

    for (auto& hiss : hissNoise)
        hiss.setup (meterSampleRate);
}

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

void AudioPath::stepBypassMix() noexcept
{
    const double target = block.bypassed ? 1.0 : 0.0;
    if (bypassMix != target)
        bypassMix = bypassMix * 0.9 + target * 0.09999999999999998;
}

void AudioPath::meterGainReduction (double engineGain) noexcept
{
    grMeterValue = grMeterFilter.process (std::abs (std::min (0.65, engineGain)));
}

// Each chunk runs in three steps: the smoothers and the bypass crossfade first (they never depend
// on the engine's output), which also gathers the samples the engine runs on; then the engine on
// all of them at once; then hiss, make-up, crossfade and meters sample by sample as before.

template <typename Sample>
void AudioPath::processMono (Sample* samples, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += Chunk::length)
    {
        const int length = std::min (Chunk::length, numSamples - start);
        Sample* const chunkSamples = samples + start;
        int numRunning = 0;

        for (int i = 0; i < length; ++i)
        {
            const double x = readSample (chunkSamples[i]);
            chunk.input[0][i] = x;

            // The mono loop smooths with the single-precision 0.9 and 0.1.
            stepSmoothers (0.8999999761581421, 0.10000002384185791);
            chunk.makeup[i] = static_cast<Sample> (makeupGainSmoothed);
            chunk.fade[i] = fadeInGain;
            chunk.runsEngine[i] = bypassMix < 0.9999;

            // unlike the stereo engine, the mono one hears the input without the fade gain
            if (chunk.runsEngine[i])
                chunk.engineInput[0][numRunning++] = x;

            stepBypassMix();
            chunk.bypassMix[i] = bypassMix;
        }

        double engineGain = engine.getGain();
        runEngine (1, numRunning);

        for (int i = 0, j = 0; i < length; ++i)
        {
            const double x = chunk.input[0][i];
            double wet = lastOutput[0];

            if (chunk.runsEngine[i])
            {
                const double s = hissNoise[0].step();
                wet = chunk.makeup[i] * (chunk.engineOutput[0][j] * (s * hissLevel + 1.0));
                engineGain = chunk.engineGain[j++];
            }

            double out = wet + (x - wet) * chunk.bypassMix[i];
            if (! block.bypassed)
                out *= chunk.fade[i];
            out = finiteOrSilence (out);

            lastOutput[0] = out;
            chunkSamples[i] = static_cast<Sample> (out);

            meterGainReduction (engineGain);
            outputEnvelope = outputMeterFilter.process (std::abs (static_cast<double> (chunkSamples[i])));
        }
    }
}

template <typename Sample>
void AudioPath::processStereo (Sample* left, Sample* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += Chunk::length)
    {
        const int length = std::min (Chunk::length, numSamples - start);
        Sample* const chunkLeft = left + start;
        Sample* const chunkRight = right + start;
        int numRunning = 0;

        for (int i = 0; i < length; ++i)
        {
            const double xL = readSample (chunkLeft[i]);
            const double xR = readSample (chunkRight[i]);
            chunk.input[0][i] = xL;
            chunk.input[1][i] = xR;

            stepSmoothers (0.9, 0.09999999999999998);
            chunk.makeup[i] = static_cast<Sample> (makeupGainSmoothed);
            chunk.fade[i] = fadeInGain;
            chunk.runsEngine[i] = bypassMix < 0.9999;

            if (chunk.runsEngine[i])
            {
                const double fade = fadeInGain;
                // The tiny right-channel trim keeps a mono signal on both channels from running the
                // two chains in perfect lockstep.
                chunk.engineInput[0][numRunning] = xL * fade;
                chunk.engineInput[1][numRunning] = (xR * 0.999999999) * fade;
                ++numRunning;
            }

            stepBypassMix();
            chunk.bypassMix[i] = bypassMix;
        }

        double engineGain = engine.getGain();
        runEngine (2, numRunning);

        for (int i = 0, j = 0; i < length; ++i)
        {
            const double xL = chunk.input[0][i];
            const double xR = chunk.input[1][i];
            double wetL = lastOutput[0];
            double wetR = lastOutput[1];

            if (chunk.runsEngine[i])
            {
                const double sL = hissNoise[0].step();
                const double sR = hissNoise[1].step();
                wetL = chunk.makeup[i] * (chunk.engineOutput[0][j] * (sL * hissLevel + 1.0));
                wetR = chunk.makeup[i] * (chunk.engineOutput[1][j] * (sR * hissLevel + 1.0));
                engineGain = chunk.engineGain[j++];
            }

            const double mix = chunk.bypassMix[i];
            double outL = wetL + (xL - wetL) * mix;
            double outR = wetR + (xR - wetR) * mix;
            if (! block.bypassed)
            {
                outL *= chunk.fade[i];
                outR *= chunk.fade[i];
            }
            outL = finiteOrSilence (outL);
            outR = finiteOrSilence (outR);

            lastOutput[0] = outL;
            lastOutput[1] = outR;
            chunkLeft[i] = static_cast<Sample> (outL);
            chunkRight[i] = static_cast<Sample> (outR);

            meterGainReduction (engineGain);
            outputEnvelope = outputMeterFilter.process ((std::abs (outL) + std::abs (outR)) * 0.5);
        }
    }
}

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

    const bool metersFinite = allFinite ({ grMeterValue, outputEnvelope, grMeterFilter.envelope, outputMeterFilter.envelope })
                              && grMeterFilter.filter.isFinite() && outputMeterFilter.filter.isFinite();
    if (! metersFinite)
    {
        grMeterFilter = outputMeterFilter = MeterBallistics();
        grMeterValue = restingGainReductionReading;
        outputEnvelope = 0.0;
    }
}

template void AudioPath::processMono<float> (float*, int) noexcept;
template void AudioPath::processMono<double> (double*, int) noexcept;
template void AudioPath::processStereo<float> (float*, float*, int) noexcept;
template void AudioPath::processStereo<double> (double*, double*, int) noexcept;
