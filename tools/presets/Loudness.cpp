/*
 * Interleaves a buffer and has libebur128 measure its integrated loudness over the whole length.
 */
#include "tools/presets/Loudness.h"

#include <ebur128.h>

#include <vector>

double Loudness::integrated (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numFrames = buffer.getNumSamples();
    // Frame by frame, as the library expects: in stereo, the right sample of frame 3 lands at
    // index 7.
    std::vector<float> interleaved ((size_t) (numChannels * numFrames));
    for (int frame = 0; frame < numFrames; ++frame)
        for (int channel = 0; channel < numChannels; ++channel)
            interleaved[(size_t) (frame * numChannels + channel)] = buffer.getSample (channel, frame);

    auto* state = ebur128_init ((unsigned) numChannels, (unsigned long) sampleRate, EBUR128_MODE_I);
    // Stays minus infinity when the library does not accept the frames.
    double loudness = -HUGE_VAL;
    if (state != nullptr && ebur128_add_frames_float (state, interleaved.data(), (size_t) numFrames) == EBUR128_SUCCESS)
        ebur128_loudness_global (state, &loudness);
    ebur128_destroy (&state);
    return loudness;
}
