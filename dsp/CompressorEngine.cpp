#include "dsp/CompressorEngine.h"

#include "dsp/EngineSettings.h"
#include "dsp/FiniteCheck.h"
#include "dsp/StageNetwork.h"

#include <cmath>

void CompressorEngine::setup (Timing timing, double newSampleRate, double amount) noexcept
{
    const auto settings = EngineSettings::derive (timing, newSampleRate, amount);
    sampleRate = settings.sampleRate;

    for (auto& filter : dcBlocker)
        filter.setup (sampleRate, 0.0, Model::rc5Hz);

    outputScale = Model::outputScale;

    for (auto& channelStages : stages)
        for (int s = 0; s < numStages; ++s)
            channelStages[s].configure (sampleRate, settings.attackMs, settings.releaseMs, settings.autoReleaseMs,
                                        settings.progressiveAttack[s], settings.progressiveRelease[s]);

    for (int s = 0; s < numStages; ++s)
    {
        stageInputGain[s] = settings.stageInputGain[s];
        stageCompensation[s] = settings.stageCompensation[s];
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        inputEq[ch].designPeaking (sampleRate, settings.presenceFrequency, settings.presenceDb);
        highShelf[ch].setup (sampleRate, settings.highShelfAmount, Model::rc10kHz);
        lowShelf[ch].setup (sampleRate, settings.lowShelfAmount, Model::rc200Hz);
    }

    drift.setup (sampleRate);
    driftDepth = settings.driftDepth;

    for (int ch = 0; ch < 2; ++ch)
    {
        inputSaturator[ch].setup (sampleRate, settings.curveShape, settings.compressDrive);
        transformerCore[ch].setup (sampleRate, settings.curveShape, settings.compressDrive);
        outputSaturator[ch].setup (sampleRate, settings.saturationDrive, settings.compressDrive);
    }

    for (auto& channelFilters : feedbackHighPass)
        for (auto& filter : channelFilters)
            filter.setup (sampleRate, 0.0, Model::rc30Hz);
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

void CompressorEngine::processBlock (int numChannels, const double* const* input, double* const* output, double* gains,
                                     int numFrames) noexcept
{
    for (int i = 0; i < numFrames; ++i)
    {
        if (numChannels == 2)
        {
            output[0][i] = processStereo (input[0][i], input[1][i]);
            output[1][i] = getRightOutput();
        }
        else
        {
            output[0][i] = processMono (input[0][i]);
        }

        gains[i] = gain;
    }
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
        const double detectorInput = numChannels == 1 ? feedback[0][s] : linkedFeedback (feedback[0][s], feedback[1][s]);
        const double mu = stages[0][s].detect (detectorInput);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double plate = startsChain ? stageInputGain[s] * x[ch]
                                             : secondStagePlate (y[ch][s - 1], stageCompensation[s - 1], stageInputGain[s]);
            y[ch][s] = stages[ch][s].amplify (plate, mu);
        }

        // the drift modulates only what stage A's detector hears
        const double feedbackScale = s == stageA ? driftScale (drift.advance(), driftDepth) : 1.0;

        for (int ch = 0; ch < numChannels; ++ch)
            feedback[ch][s] = s == stageA ? y[ch][s] * feedbackScale : y[ch][s];
    }

    double inputSum = 0.0, outputSum = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        networkOutput[ch] = mixChains (y[ch][stageB], stageCompensation[stageB], y[ch][stageD], stageCompensation[stageD]);
        inputSum += std::abs (x[ch]);
        outputSum += std::abs (networkOutput[ch]);
    }

    gain = networkGain (inputSum, outputSum, numChannels);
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
