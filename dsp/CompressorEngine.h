#pragma once

#include "dsp/ChannelColouration.h"
#include "dsp/DriftGenerator.h"
#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/Stage.h"
#include "dsp/Timing.h"
#include "dsp/VariMuStage.h"

/** The compressor's signal path for one or two channels: colouration around a feedback network
    of four variable-mu stages per channel (two parallel chains of two, linked in stereo).
    A plain value: it holds every stage and filter by value, so copying or reassigning an engine
    allocates nothing. setup () rewrites coefficients only; no signal state is ever reset.
    This is the model as written, with the system's maths library: the reference that
    FastCompressorEngine, which the audio path runs, is tested and measured against (and the
    audio path's engine where the compiler cannot build the fast one). */
class CompressorEngine
{
public:
    /** amount is the normalised COMPRESS value h (0 to 1); the saturation drive and the colour
        follow from it (EngineSettings). A sample rate that is not positive and finite is
        replaced by 44.1 kHz. */
    void setup (Timing timing, double sampleRate, double amount) noexcept;

    /** One sample through the left chain. */
    double processMono (double x) noexcept;

    /** One frame through both chains; returns the left output, getRightOutput () the right. */
    double processStereo (double xL, double xR) noexcept;

    /** processMono or processStereo frame by frame, as FastCompressorEngine::processBlock. */
    void processBlock (int numChannels, const double* const* input, double* const* output, double* gains,
                       int numFrames) noexcept;

    double getGain() const noexcept { return gain; }
    double getRightOutput() const noexcept { return finalOutput[1] * outputScale; }
    double getFinalOutput (int channel) const noexcept { return finalOutput[channel]; }
    double getOutputScale() const noexcept { return outputScale; }

    /** False once a NaN or infinity has reached any stored signal, filter state or coefficient;
        the engine can then only be rebuilt. Cheap enough to call once per block. */
    bool isStateFinite() const noexcept;

    /** Inspection of the set-up (the colouration of both channels is identical). */
    const Biquad& getPresenceEq (int channel) const noexcept { return colouration[channel].inputEq; }
    const OnePoleFilter& getLowShelf (int channel) const noexcept { return colouration[channel].lowShelf; }
    const OnePoleFilter& getHighShelf (int channel) const noexcept { return colouration[channel].highShelf; }
    const VariMuStage& getStage (int channel, int index) const noexcept { return stages[channel][index]; }

    /** Gain readout of the stage network: output over input magnitude, exactly 1.0 while the
        network input is 1e-9 or less. */
    double gain = 0.0;

private:
    void processNetwork (const double* x, int numChannels) noexcept;

    double sampleRate = 44100.0;
    /** Everything in front of and behind the stage network, per channel. */
    ChannelColouration colouration[2];
    VariMuStage stages[2][numStages];
    OnePoleFilter feedbackHighPass[2][numStages];
    DriftGenerator drift;
    double driftDepth = 0.0;
    double stageInputGain[numStages] {};
    double stageCompensation[numStages] {};
    double feedback[2][numStages] {};
    double networkOutput[2] {};
    double finalOutput[2] {};
    double outputScale = Model::outputScale;
};
