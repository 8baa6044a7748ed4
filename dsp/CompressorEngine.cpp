#include "dsp/CompressorEngine.h"

#include "dsp/FiniteCheck.h"
#include "dsp/SampleRate.h"

#include <cmath>

namespace
{
struct TimingPreset
{
    int timingType;
    double attackMs, releaseMs, autoReleaseMs;
    bool progressiveAttack[4], progressiveRelease[4];
};

// fast and slow: chain A-B has fixed times, chain C-D speeds up as it reduces more;
// auto: fixed attacks, releases lengthening with the reduction
constexpr TimingPreset timingPresets[] = {
    { 1, 0.41, 110.0, 0.0, { false, false, true, true }, { false, false, true, true } },
    { 2, 2.41, 220.0, 0.0, { false, false, true, true }, { false, false, true, true } },
    { 5, 0.21, 36.0, 1200.0, { false, false, false, false }, { true, true, true, true } },
};

const TimingPreset& findTimingPreset (int timingType) noexcept
{
    for (const auto& preset : timingPresets)
        if (preset.timingType == timingType)
            return preset;

    return timingPresets[0];
}

// ln 10 / 20 to 13 digits: decibels to a natural exponent
constexpr double dbToExponent = 0.1151292546497;
} // namespace

void CompressorEngine::setup (int timingType, double newSampleRate, double amount, double saturationDrive, double colour) noexcept
{
    sampleRate = usableSampleRate (newSampleRate);

    for (auto& filter : dcBlocker)
        filter.setup (OnePoleFilter::highPassMode, sampleRate, 0.0, 0.03183098861837907);

    outputScale = 1.0641430182243148;

    const auto& timing = findTimingPreset (timingType);

    for (auto& channelStages : stages)
        for (int s = 0; s < numStages; ++s)
            channelStages[s].configure (sampleRate, timing.attackMs, timing.releaseMs, timing.autoReleaseMs,
                                        timing.progressiveAttack[s], timing.progressiveRelease[s]);

    // from -68 dB at h = 0 to -10 dB at h = 1; the compensations keep the level at rest near 1.03
    const double base = std::exp (((58.0 * amount - 62.0) - 6.0) * dbToExponent);
    stageInputGain[stageA] = 0.5 * base;
    stageInputGain[stageB] = 0.5 * stageInputGain[stageA];
    stageInputGain[stageC] = stageInputGain[stageA];
    stageInputGain[stageD] = 0.38904514499428794 * stageInputGain[stageC];

    for (int s = 0; s < numStages; ++s)
        stageCompensation[s] = 0.676082975391987 / stageInputGain[s];

    const double presenceDb = std::pow (2.0 * (colour - 0.5), 0.7);
    const double presenceFrequency = 3300.0 * (colour * colour) + 1600.0;
    // 0.115 here, not ln 10 / 20
    const double lowShelfAmount = std::exp (4.0 * (colour - 0.5) * 0.115) - 1.0;
    const double highShelfAmount = std::exp (10.0 * (colour - 0.5) * 0.115) - 1.0;

    for (int ch = 0; ch < 2; ++ch)
    {
        inputEq[ch].designPeaking (sampleRate, presenceFrequency, presenceDb);
        highShelf[ch].setup (OnePoleFilter::highShelfMode, sampleRate, highShelfAmount, 1.5915494309189534e-05);
        lowShelf[ch].setup (OnePoleFilter::lowShelfMode, sampleRate, lowShelfAmount, 0.0007957747154594767);
    }

    drift.setup (sampleRate);
    driftDepth = -0.02 * std::sqrt (amount) + 0.08;

    const double curveShape = std::pow (saturationDrive, 0.4);
    const double compressDrive = (6.0 * amount) * 1.6;

    for (int ch = 0; ch < 2; ++ch)
    {
        inputSaturator[ch].setup (sampleRate, curveShape, compressDrive);
        transformerCore[ch].setup (sampleRate, curveShape, compressDrive);
        outputSaturator[ch].setup (sampleRate, saturationDrive, compressDrive);
    }

    for (auto& channelFilters : feedbackHighPass)
        for (auto& filter : channelFilters)
            filter.setup (OnePoleFilter::highPassMode, sampleRate, 0.0, 0.005305164769729845);
}

double CompressorEngine::processMono (double x) noexcept
{
    const double networkInput = processFront (0, x);
    processNetwork (&networkInput, 1);
    finalOutput[0] = processBack (0, networkOutput[0]);
    return finalOutput[0] * outputScale;
}

double CompressorEngine::processStereo (double xL, double xR) noexcept
{
    const double networkInput[2] = { processFront (0, xL), processFront (1, xR) };
    processNetwork (networkInput, 2);

    for (int ch = 0; ch < 2; ++ch)
        finalOutput[ch] = processBack (ch, networkOutput[ch]);

    return finalOutput[0] * outputScale;
}

double CompressorEngine::processFront (int channel, double x) noexcept
{
    double y = inputEq[channel].process (x);
    y = inputSaturator[channel].process (y);
    y = lowShelf[channel].lowShelf (y);
    return transformerCore[channel].process (y);
}

double CompressorEngine::processBack (int channel, double x) noexcept
{
    double y = outputSaturator[channel].process (x);
    y = highShelf[channel].highShelf (y);
    return dcBlocker[channel].highPass (y);
}

void CompressorEngine::processNetwork (const double* x, int numChannels) noexcept
{
    double y[2][numStages] {};

    for (int s = 0; s < numStages; ++s)
    {
        // A and C start the two chains: they take the network input and high-pass their feedback
        const bool startsChain = s == stageA || s == stageC;

        if (startsChain)
            for (int ch = 0; ch < numChannels; ++ch)
                feedback[ch][s] = feedbackHighPass[ch][s].highPass (feedback[ch][s]);

        // linked stereo: the left stage's detector hears both channels and sets mu for both
        const double detectorInput = numChannels == 1 ? feedback[0][s] : (feedback[0][s] + feedback[1][s]) * 0.5;
        const double mu = stages[0][s].detect (detectorInput);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double plate = startsChain ? stageInputGain[s] * x[ch]
                                             : y[ch][s - 1] * stageCompensation[s - 1] * stageInputGain[s];
            y[ch][s] = stages[ch][s].amplify (plate, mu);
        }

        // the drift modulates only what stage A's detector hears
        const double feedbackScale = s == stageA ? drift.advance() * driftDepth + 1.0 : 1.0;

        for (int ch = 0; ch < numChannels; ++ch)
            feedback[ch][s] = s == stageA ? y[ch][s] * feedbackScale : y[ch][s];
    }

    double inputSum = 0.0, outputSum = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        networkOutput[ch] = y[ch][stageD] * stageCompensation[stageD] * 0.3 + y[ch][stageB] * stageCompensation[stageB] * 0.7;
        inputSum += std::abs (x[ch]);
        outputSum += std::abs (networkOutput[ch]);
    }

    if (numChannels == 1)
        gain = inputSum > 1e-9 ? outputSum / inputSum : 1.0;
    else
        gain = inputSum > 1e-9 ? (outputSum * 0.5) / (inputSum * 0.5) : 1.0;
}

bool CompressorEngine::isStateFinite() const noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        if (! (inputEq[ch].isFinite() && inputSaturator[ch].isFinite() && lowShelf[ch].isFinite()
               && transformerCore[ch].isFinite() && outputSaturator[ch].isFinite() && highShelf[ch].isFinite()
               && dcBlocker[ch].isFinite()))
            return false;

        for (int s = 0; s < numStages; ++s)
            if (! (stages[ch][s].isFinite() && feedbackHighPass[ch][s].isFinite()))
                return false;

        if (! allFinite ({ feedback[ch][0], feedback[ch][1], feedback[ch][2], feedback[ch][3],
                           networkOutput[ch], finalOutput[ch] }))
            return false;
    }

    return drift.isFinite() && allFinite ({ driftDepth, gain, outputScale });
}
