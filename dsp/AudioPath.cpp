#include "dsp/AudioPath.h"

#include "dsp/FiniteCheck.h"
#include "dsp/SampleRate.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A faulty upstream plug-in can send NaN or infinity; nothing downstream is ever reset, so
    // such samples enter as silence.
    template <typename Sample>
    double readSample (Sample s) noexcept
    {
        const auto x = static_cast<double> (s);
        return std::isfinite (x) ? x : 0.0;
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
    outputMeterFilter.setupVuBallistics (meterSampleRate);

    if (slowGainReduction)
        grMeterFilter.setupVuBallistics (meterSampleRate);
    else
        grMeterFilter.setupGainReductionBallistics (meterSampleRate);
}

void AudioPath::setupEngine (int timingType, double sampleRate, double amount) noexcept
{
    engine.setup (timingType, sampleRate, amount, 0.4 * amount + 0.01, 0.1 * amount + 0.51);
}

void AudioPath::prepare (int timingType, double sampleRate, double amount) noexcept
{
    setupEngine (timingType, sampleRate, amount);
    fadeInGain = 1.0f;

    for (auto& hiss : hissNoise)
        hiss.setup (meterSampleRate);
}

void AudioPath::beginBlock (const BlockSettings& settings) noexcept
{
    block = settings;
    setupEngine (settings.timingType, settings.sampleRate, settings.amount);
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

void AudioPath::meterGainReduction() noexcept
{
    grMeterValue = grMeterFilter.process (std::abs (std::min (0.65, engine.getGain())));
}

template <typename Sample>
void AudioPath::processMono (Sample* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double x = readSample (samples[i]);

        // The mono loop smooths with the single-precision 0.9 and 0.1.
        stepSmoothers (0.8999999761581421, 0.10000002384185791);

        double wet = lastOutput[0];
        if (bypassMix < 0.9999)
        {
            const double y = engine.processMono (x);
            const double s = hissNoise[0].step();
            const double makeup = static_cast<Sample> (makeupGainSmoothed);
            wet = makeup * (y * (s * hissLevel + 1.0));
        }

        stepBypassMix();

        double out = wet + (x - wet) * bypassMix;
        if (! block.bypassed)
            out *= fadeInGain;
        out = finiteOrSilence (out);

        lastOutput[0] = out;
        samples[i] = static_cast<Sample> (out);

        meterGainReduction();
        outputEnvelope = outputMeterFilter.process (std::abs (static_cast<double> (samples[i])));
    }
}

template <typename Sample>
void AudioPath::processStereo (Sample* left, Sample* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const double xL = readSample (left[i]);
        const double xR = readSample (right[i]);

        stepSmoothers (0.9, 0.09999999999999998);

        double wetL = lastOutput[0];
        double wetR = lastOutput[1];
        if (bypassMix < 0.9999)
        {
            const double fade = fadeInGain;
            // The tiny right-channel trim keeps a mono signal on both channels from running the
            // two chains in perfect lockstep.
            const double outL = engine.processStereo (xL * fade, (xR * 0.999999999) * fade);
            const double outR = engine.getRightOutput();
            const double sL = hissNoise[0].step();
            const double sR = hissNoise[1].step();
            const double makeup = static_cast<Sample> (makeupGainSmoothed);
            wetL = makeup * (outL * (sL * hissLevel + 1.0));
            wetR = makeup * (outR * (sR * hissLevel + 1.0));
        }

        stepBypassMix();

        double outL = wetL + (xL - wetL) * bypassMix;
        double outR = wetR + (xR - wetR) * bypassMix;
        if (! block.bypassed)
        {
            outL *= fadeInGain;
            outR *= fadeInGain;
        }
        outL = finiteOrSilence (outL);
        outR = finiteOrSilence (outR);

        lastOutput[0] = outL;
        lastOutput[1] = outR;
        left[i] = static_cast<Sample> (outL);
        right[i] = static_cast<Sample> (outR);

        meterGainReduction();
        outputEnvelope = outputMeterFilter.process ((std::abs (outL) + std::abs (outR)) * 0.5);
    }
}

void AudioPath::recoverFromNonFiniteState() noexcept
{
    if (! engine.isStateFinite())
    {
        engine = FastCompressorEngine();
        setupEngine (block.timingType, block.sampleRate, block.amount);
    }

    const bool metersFinite = allFinite ({ grMeterValue, outputEnvelope, grMeterFilter.envelope, outputMeterFilter.envelope })
                              && grMeterFilter.filter.isFinite() && outputMeterFilter.filter.isFinite();
    if (! metersFinite)
    {
        grMeterFilter = outputMeterFilter = MeterBallistics();
        grMeterValue = 0.64;
        outputEnvelope = 0.0;
    }
}

template void AudioPath::processMono<float> (float*, int) noexcept;
template void AudioPath::processMono<double> (double*, int) noexcept;
template void AudioPath::processStereo<float> (float*, float*, int) noexcept;
template void AudioPath::processStereo<double> (double*, double*, int) noexcept;
