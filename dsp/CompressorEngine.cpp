/*
 * Takes one frame at a time through the front colouration, the four-stage network and the back
 * colouration. Inside the network each stage's output is stored as feedback and drives that
 * stage's detector on the next frame, so the gain follows the output with one sample of delay.
 * That feedback, the filter histories and the drift carry over from frame to frame and through a
 * new setup. The first setup has to come before any audio, since the stage gains start at zero.
 */
#include "dsp/CompressorEngine.h"

#include "dsp/EngineSettings.h"
#include "dsp/FiniteCheck.h"
#include "dsp/StageNetwork.h"

void CompressorEngine::setup (Timing timing, double newSampleRate, double amount) noexcept
{
    const auto settings = EngineSettings::derive (timing, newSampleRate, amount);
    // The derived rate, not the argument: a rate of 0 arrives here as 44100, and the drift and
    // high-pass designs below divide by or scale with it.
    sampleRate = settings.sampleRate;
    outputScale = Model::outputScale;

    for (auto& channelStages : stages)
        for (int s = 0; s < numStages; ++s)
            settings.configureStage (channelStages[s], s);

    for (int s = 0; s < numStages; ++s)
    {
        stageInputGain[s] = settings.stageInputGain[s];
        stageCompensation[s] = settings.stageCompensation[s];
    }

    for (auto& channel : colouration)
        channel.setup (settings);

    drift.setup (sampleRate);
    driftDepth = settings.driftDepth;

    for (auto& channelFilters : feedbackHighPass)
        for (auto& filter : channelFilters)
            filter.setup (sampleRate, 0.0, EngineSettings::feedbackHighPassTime);
}

double CompressorEngine::processMono (double x) noexcept
{
    const double networkInput = colouration[0].processFront (x);
    // Only channel 0 advances; the right channel's filters, feedback and last output stay as the
    // last stereo frame left them.
    processNetwork (&networkInput, 1);
    finalOutput[0] = colouration[0].processBack (networkOutput[0]);
    return finalOutput[0] * outputScale;
}

double CompressorEngine::processStereo (double xL, double xR) noexcept
{
    const double networkInput[2] = { colouration[0].processFront (xL), colouration[1].processFront (xR) };
    processNetwork (networkInput, 2);

    for (int ch = 0; ch < 2; ++ch)
        finalOutput[ch] = colouration[ch].processBack (networkOutput[ch]);

    // The right output waits in finalOutput[1], so it must be fetched before the next stereo frame
    // overwrites it.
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

void CompressorEngine::processNetwork (const double* x, int numChannels) noexcept
{
    double y[2][numStages] {};

    for (int s = 0; s < numStages; ++s)
    {
        // A and C start the two chains: they take the network input and high-pass their feedback
        const bool startsChain = s == stageA || s == stageC;

        // Filtered in place, before detection: the end of the stage's turn stores a fresh value,
        // so no sample passes the filter twice.
        if (startsChain)
            for (int ch = 0; ch < numChannels; ++ch)
                feedback[ch][s] = feedbackHighPass[ch][s].highPass (feedback[ch][s]);

        // linked stereo: the left stage's detector hears both channels and sets mu for both
        const double detectorInput = numChannels == 1 ? feedback[0][s]
                                                      : linkedFeedback (feedback[0][s], feedback[1][s]);
        const double mu = stages[0][s].detect (detectorInput);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // B and D take the output of the stage just run, so the index order matters.
            // Compensation offsets the earlier input gain: at h = 1, A has about 0.158 and 4.28,
            // whose product is 0.676 at any amount.
            const double plate = startsChain
                                     ? firstStagePlate (x[ch], stageInputGain[s])
                                     : secondStagePlate (y[ch][s - 1], stageCompensation[s - 1], stageInputGain[s]);
            y[ch][s] = stages[ch][s].amplify (plate, mu);
        }

        // the drift modulates only what stage A's detector hears
        const double feedbackScale = s == stageA ? driftScale (drift.advance(), driftDepth) : 1.0;

        // Stored only after detection, for the next frame. B still receives A's output without the
        // drift.
        for (int ch = 0; ch < numChannels; ++ch)
            feedback[ch][s] = s == stageA ? y[ch][s] * feedbackScale : y[ch][s];
    }

    for (int ch = 0; ch < numChannels; ++ch)
        networkOutput[ch] = mixChains (y[ch][stageB], stageCompensation[stageB],
                                       y[ch][stageD], stageCompensation[stageD]);

    // Measured against the network's own input, so the colouration's level changes stay out of the
    // reading.
    gain = networkGain (x, networkOutput, numChannels);
}

bool CompressorEngine::isStateFinite() const noexcept
{
    // Both channels count even in mono, as a bad value left on the right would return with the
    // next stereo frame.
    for (int ch = 0; ch < 2; ++ch)
    {
        if (! colouration[ch].isFinite())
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
