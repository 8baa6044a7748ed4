#pragma once

// The fast engine's kernels: the colouration in front of and behind the stage network, and the
// frame and block drivers around the network (FastEngineNetwork.h). Included only by the kernel
// translation units, each built for one instruction set; everything here has internal linkage
// for that reason. The colouration is the model's own per-sample maths (saturateInput and the
// other parts' functions, the one-pole and direct-form steps), run on channel lanes with the
// kernels' arithmetic (FastEngineArithmetic.h); it differs from the plain engine by rounding
// only, where its multiply-adds are fused (the FMA kernels) and where that arithmetic shares a
// division.

#include "dsp/Biquad.h"
#include "dsp/FastEngineNetwork.h"
#include "dsp/InputSaturator.h"
#include "dsp/MemberGroup.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/OutputSaturator.h"
#include "dsp/Shaping.h"
#include "dsp/TransformerCore.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
/** A group of a colouration part loaded from its channel lanes into lane vectors, and stored
    back. */
template <int numChannels, template <typename> class Group>
inline Group<Double2> loadGroup (const Group<ChannelLanes>& stored) noexcept
{
    Group<Double2> loaded;
    const ChannelLanes* from = membersOf<const ChannelLanes> (stored);
    Double2* into = membersOf<Double2> (loaded);

    for (int i = 0; i < membersIn<Double2, Group<Double2>>(); ++i)
        into[i] = loadChannels<numChannels> (from[i]);

    return loaded;
}

template <int numChannels, template <typename> class Group>
inline void storeGroup (Group<ChannelLanes>& stored, const Group<Double2>& loaded) noexcept
{
    ChannelLanes* into = membersOf<ChannelLanes> (stored);
    const Double2* from = membersOf<const Double2> (loaded);

    for (int i = 0; i < membersIn<Double2, Group<Double2>>(); ++i)
        storeChannels<numChannels> (into[i], from[i]);
}

/** step (design, signal) on a part's lanes, loaded from the state; the signal state is stored
    back. */
template <int numChannels, typename Part, typename Step>
inline Double2 runPart (Part& stored, Step step) noexcept
{
    const auto design = loadGroup<numChannels> (stored.design);
    auto signal = loadGroup<numChannels> (stored.signal);
    const Double2 y = step (design, signal);
    storeGroup<numChannels> (stored.signal, signal);
    return y;
}

template <int numChannels, typename Step>
inline Double2 runOnePole (double* stored, Step step) noexcept
{
    Double2 state = loadChannels<numChannels> (stored);
    const Double2 y = step (state);
    storeChannels<numChannels> (stored, state);
    return y;
}

/** Presence equaliser, input saturator, low shelf and transformer core of both channels. */
template <int numChannels>
inline Double2 processFront (FastEngineState& s, Double2 x) noexcept
{
    const auto channels = [] (const double* p) { return loadChannels<numChannels> (p); };
    Double2 x1 = channels (s.eqX1), x2 = channels (s.eqX2), y1 = channels (s.eqY1), y2 = channels (s.eqY2);
    const Double2 eq = directFormStep (x, channels (s.eqB0), channels (s.eqB1), channels (s.eqB2),
                                       channels (s.eqA1), channels (s.eqA2), x1, x2, y1, y2);
    storeChannels<numChannels> (s.eqX2, x2);
    storeChannels<numChannels> (s.eqX1, x1);
    storeChannels<numChannels> (s.eqY2, y2);
    storeChannels<numChannels> (s.eqY1, y1);

    const Double2 saturated = runPart<numChannels> (s.inputSaturator, [&] (const auto& design, auto& signal) {
        return saturateInput (design, signal, eq, FastEngineArithmetic<numChannels> { s.inInverseSmoother });
    });
    const Double2 shelved = runOnePole<numChannels> (s.lowShelfState, [&] (Double2& state) {
        return onePoleLowShelf (state, saturated, channels (s.lowShelfCoef), channels (s.lowShelfAmount));
    });
    return runPart<numChannels> (s.transformerCore, [&] (const auto& design, auto& signal) {
        return saturateCore (design, signal, shelved, FastEngineArithmetic<numChannels> { nullptr });
    });
}

/** Output saturator with its slew limiter, high shelf and DC blocker of both channels. */
template <int numChannels>
inline void processBack (FastEngineState& s, Double2 x) noexcept
{
    const auto channels = [] (const double* p) { return loadChannels<numChannels> (p); };
    const Double2 saturated = runPart<numChannels> (s.outputSaturator, [&] (const auto& design, auto& signal) {
        return saturateOutput (design, signal, x, FastEngineArithmetic<numChannels> { s.outInverseSmoother });
    });
    const Double2 shelved = runOnePole<numChannels> (s.highShelfState, [&] (Double2& state) {
        return onePoleHighShelf (state, saturated, channels (s.highShelfCoef), channels (s.highShelfAmount));
    });
    const Double2 dcBlocked = runOnePole<numChannels> (s.dcBlockerState, [&] (Double2& state) {
        return onePoleHighPass (state, shelved, channels (s.dcBlockerCoef));
    });
    storeChannels<numChannels> (s.finalOutput, dcBlocked);
}

template <int numChannels>
__attribute__ ((flatten)) void processFrame (FastEngineState& s, double left, double right) noexcept
{
    const Double2 networkInput = processFront<numChannels> (s, Double2 { left, right });
    const auto starts = runStarts<numChannels> (s, networkInput);
    runEnds<numChannels> (s, networkInput, starts.out);
    processBack<numChannels> (s, loadChannels<numChannels> (s.networkOutput));
}

/** A block of frames in chunks of three plain passes: the front of every frame, then the
    network frame by frame, then the back. The same bits as processBlock, and faster where the
    processor gains little from overlapping the passes (the portable kernel's narrow vectors). */
template <int numChannels>
__attribute__ ((flatten)) void processBlockInPasses (FastEngineState& s, const double* const* input,
                                                     double* const* output, double* gains, int numFrames) noexcept
{
    constexpr int chunkLength = 32;
    alignas (16) double networkInput[chunkLength][2];
    alignas (16) double networkOutput[chunkLength][2];
    double networkGain[chunkLength];

    for (int first = 0; first < numFrames; first += chunkLength)
    {
        const int length = std::min (chunkLength, numFrames - first);

        for (int i = 0; i < length; ++i)
        {
            const Double2 x { input[0][first + i], numChannels == 2 ? input[numChannels - 1][first + i] : 0.0 };
            lanes::store (networkInput[i], processFront<numChannels> (s, x));
        }

        for (int i = 0; i < length; ++i)
        {
            const Double2 x = lanes::load<Double2> (networkInput[i]);
            runEnds<numChannels> (s, x, runStarts<numChannels> (s, x).out);
            lanes::store (networkOutput[i], lanes::load<Double2> (s.networkOutput));
            networkGain[i] = s.gain;
        }

        for (int i = 0; i < length; ++i)
        {
            processBack<numChannels> (s, lanes::load<Double2> (networkOutput[i]));
            gains[first + i] = networkGain[i];

            for (int ch = 0; ch < numChannels; ++ch)
                output[ch][first + i] = s.finalOutput[ch] * s.outputScale;
        }
    }
}

/** A block of frames in chunks: the network runs skewed, each step taking one frame's chain
    starts with the previous frame's chain ends, and alongside it the colouration in front of the
    network for the next chunk and behind it for the previous chunk. Nothing flows back from the
    network into the front or from the back into the network, so this renders the same as frame
    by frame, while the independent work fills the processor during the network's long chain.

    Chunk c of 32 frames, step by step, with S (n) the chain starts (stages A and C) and E (n)
    the chain ends (B and D) of the chunk's frame n:

                  before    step 0        step 1          ...  step 31          after
        front     -         c+1, frame 0  c+1, frame 1    ...  c+1, frame 31    -
        network   S (0)     -             S (1), E (0)    ...  S (31), E (30)   E (31)
        back      -         c-1, frame 0  c-1, frame 1    ...  c-1, frame 31    -

    The front writes the network input of chunk c+1 while the network reads that of chunk c,
    and the network writes its output for chunk c while the back reads that of chunk c-1: two
    buffers each, chosen by the chunk's parity. The first chunk's front runs before the chunks,
    the last chunk's back after them; a shorter last chunk has fewer steps, after which the
    back of the chunk before it runs to its end. */
template <int numChannels>
__attribute__ ((flatten)) void processBlock (FastEngineState& s, const double* const* input,
                                             double* const* output, double* gains, int numFrames) noexcept
{
    constexpr int chunkLength = 32;
    // two of each, by chunk parity: one being filled while the other is used
    alignas (16) double networkInput[2][chunkLength][2];
    alignas (16) double networkOutput[2][chunkLength][2];
    double networkGain[2][chunkLength];

    const auto front = [&] (int frame, double* into) {
        const Double2 x { input[0][frame], numChannels == 2 ? input[numChannels - 1][frame] : 0.0 };
        lanes::store (into, processFront<numChannels> (s, x));
    };

    const auto back = [&] (int frame, const double* from, double gain) {
        processBack<numChannels> (s, lanes::load<Double2> (from));
        gains[frame] = gain;

        for (int ch = 0; ch < numChannels; ++ch)
            output[ch][frame] = s.finalOutput[ch] * s.outputScale;
    };

    const auto keepNetworkOutput = [&] (double* into, double& gain) {
        lanes::store (into, lanes::load<Double2> (s.networkOutput));
        gain = s.gain;
    };

    if (numFrames <= 0)
        return;

    const int numChunks = (numFrames + chunkLength - 1) / chunkLength;
    const auto lengthOf = [&] (int chunk) {
        return chunk < numChunks - 1 ? chunkLength : numFrames - chunk * chunkLength;
    };

    for (int i = 0; i < lengthOf (0); ++i)
        front (i, networkInput[0][i]);

    for (int chunk = 0; chunk < numChunks; ++chunk)
    {
        const int first = chunk * chunkLength, length = lengthOf (chunk);
        const int nextLength = chunk + 1 < numChunks ? lengthOf (chunk + 1) : 0;
        const int previousLength = chunk > 0 ? chunkLength : 0;
        const auto& in = networkInput[chunk & 1];
        auto& out = networkOutput[chunk & 1];
        auto& gain = networkGain[chunk & 1];
        auto& nextIn = networkInput[(chunk + 1) & 1];
        const auto& previousOut = networkOutput[(chunk + 1) & 1];
        const auto& previousGain = networkGain[(chunk + 1) & 1];

        Double2 previousX = lanes::load<Double2> (in[0]);
        // of a frame's chain starts, only their outputs feed the next step's chain ends
        auto previousStartOut = runStarts<numChannels> (s, previousX).out;

        for (int i = 0; i < length; ++i)
        {
            if (i < nextLength)
                front (first + chunkLength + i, nextIn[i]);

            if (i > 0)
            {
                const Double2 x = lanes::load<Double2> (in[i]);
                const auto startOut = runStartsWithPreviousEnds<numChannels> (s, x, previousX, previousStartOut).out;
                keepNetworkOutput (out[i - 1], gain[i - 1]);
                previousX = x;
                previousStartOut = startOut;
            }

            if (i < previousLength)
                back (first - chunkLength + i, previousOut[i], previousGain[i]);
        }

        runEnds<numChannels> (s, previousX, previousStartOut);
        keepNetworkOutput (out[length - 1], gain[length - 1]);

        for (int i = length; i < previousLength; ++i)
            back (first - chunkLength + i, previousOut[i], previousGain[i]);
    }

    const int last = numChunks - 1;
    for (int i = 0; i < lengthOf (last); ++i)
        back (last * chunkLength + i, networkOutput[last & 1][i], networkGain[last & 1][i]);
}
} // namespace
