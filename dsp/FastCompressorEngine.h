#pragma once

#include "dsp/FastEngineKernels.h"
#include "dsp/FastEngineState.h"
#include "dsp/Stage.h"
#include "dsp/Timing.h"
#include "dsp/VariMuStage.h"

/** The compressor engine of the audio path: the same model as CompressorEngine, within 4e-10 of
    it (the side-by-side test; the envelope steps' fits take most of that), at a quarter to an
    eighth of its cost.
    - Independent work shares vector lanes: both channels' colouration, stages A and C, stages B
      and D of both channels, the four detectors and their time updates.
    - Its own exponential, logarithm and raised cosine, with no division and few dependent steps;
      the envelopes step by c = 1 - K, and the time updates take the release's and the attack's
      c each from one short polynomial (the accuracy that matters is c's, which the envelope
      integrates); the colouration saves divisions where quotients can share one.
    - What the plain engine computes but never uses is skipped: the right-channel stages' time
      coefficients (those stages never detect) and the per-sample coefficients the next frame
      does not use (those a timing change may pick up are computed at the next set-up, see
      settleTimeCoefficients).
    - processBlock overlaps one frame's chain starts with the previous frame's chain ends, and the
      colouration of neighbouring chunks with the network.
    Set-up runs the plain components' own designs, so every coefficient is the plain engine's to
    the bit, and keeps them while the settings stay the same. Kernels for AVX2 and AVX-512 are
    picked at run time where the processor has them; the portable kernel (SSE2 on x86-64, NEON
    on ARM64) runs anywhere.
    A plain value like CompressorEngine: copying allocates nothing. */
class FastCompressorEngine
{
public:
    enum class InstructionSet
    {
        portable,
        avx2, // with FMA
        avx512 // F, DQ and VL, with AVX2 and FMA
    };

    /** Uses the widest instruction set this processor has. */
    FastCompressorEngine() noexcept;
    explicit FastCompressorEngine (InstructionSet set) noexcept;

    static bool isAvailable (InstructionSet set) noexcept;
    InstructionSet getInstructionSet() const noexcept { return instructionSet; }

    /** As CompressorEngine::setup. */
    void setup (Timing timing, double sampleRate, double amount) noexcept;

    double processMono (double x) noexcept
    {
        kernels->mono (state, x, 0.0);
        return state.finalOutput[0] * state.outputScale;
    }

    double processStereo (double xL, double xR) noexcept
    {
        kernels->stereo (state, xL, xR);
        return state.finalOutput[0] * state.outputScale;
    }

    /** The same as processMono or processStereo frame by frame, only faster: input and output
        hold numChannels (1 or 2) channel pointers, gains receives getGain () of every frame.
        Output may be the input. */
    void processBlock (int numChannels, const double* const* input, double* const* output, double* gains,
                       int numFrames) noexcept
    {
        (numChannels == 2 ? kernels->stereoBlock : kernels->monoBlock) (state, input, output, gains, numFrames);
    }

    double getRightOutput() const noexcept { return state.finalOutput[1] * state.outputScale; }
    double getFinalOutput (int channel) const noexcept { return state.finalOutput[channel]; }

    /** Gain readout of the stage network, as CompressorEngine::gain. */
    double getGain() const noexcept { return state.gain; }

    /** False once a NaN or infinity has reached any stored signal, filter state or coefficient. */
    bool isStateFinite() const noexcept;

    /** The kernels' state, for inspection (and for tests that damage it on purpose). */
    const FastEngineState& getState() const noexcept { return state; }
    FastEngineState& getState() noexcept { return state; }

private:
    /** What setup designs from. */
    struct DesignInputs
    {
        Timing timing;
        double sampleRate, amount;

        bool operator== (const DesignInputs& other) const noexcept;
    };

    void design (const DesignInputs& inputs) noexcept;
    void loadStageDesigns() noexcept;
    void loadTimeCoefficients() noexcept;
    void settleTimeCoefficients() noexcept;

    InstructionSet instructionSet;
    const FastEngineKernels* kernels;
    FastEngineState state;
    /** The left stages' designs; they also keep the time coefficients between blocks. */
    VariMuStage stageDesigns[numStages];
    DesignInputs designedFor {};
    bool hasDesigns = false;
};
