#pragma once

#include "dsp/Lanes.h"
#include "dsp/ModelConstants.h"

#include <cmath>

// The stage network's own sums, on any lane type, for both engines.
namespace
{
/** What a linked detector hears of both channels' feedback. */
template <typename V>
inline V linkedFeedback (V left, V right) noexcept
{
    return (left + right) * 0.5;
}

/** The scale of what stage A's detector hears, from the drift value and its depth. */
inline double driftScale (double drift, double depth) noexcept
{
    return drift * depth + 1.0;
}

/** The plate signal of a chain's first stage: the network input in front of its input gain. */
template <typename V>
inline V firstStagePlate (V networkInput, V inputGain) noexcept
{
    return inputGain * networkInput;
}

/** The plate signal of a chain's second stage: the first stage's output behind its
    compensation, in front of the second's input gain. */
template <typename V>
inline V secondStagePlate (V firstOut, V firstCompensation, V secondInputGain) noexcept
{
    return firstOut * firstCompensation * secondInputGain;
}

/** The network output: the chain ends B and D, each behind its compensation, mixed 70 to 30. */
template <typename V>
inline V mixChains (V outB, V compensationB, V outD, V compensationD) noexcept
{
    return outD * compensationD * 0.3 + outB * compensationB * 0.7;
}

/** The gain readout from the network's input and output of numChannels channels (anything
    indexed by channel): the sum of the output magnitudes over that of the input, exactly 1.0
    while the input is silent. */
template <typename Input, typename Output>
inline double networkGain (Input input, Output output, int numChannels) noexcept
{
    double inputSum = 0.0, outputSum = 0.0;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        inputSum += std::abs (input[ch]);
        outputSum += std::abs (output[ch]);
    }

    if (numChannels == 1)
        return inputSum > Model::silence ? outputSum / inputSum : 1.0;

    return inputSum > Model::silence ? (outputSum * 0.5) / (inputSum * 0.5) : 1.0;
}
} // namespace
