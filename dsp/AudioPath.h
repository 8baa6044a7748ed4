#pragma once

#include "dsp/HissNoise.h"
#include "dsp/MeterBallistics.h"
#include "dsp/Timing.h"

#if ZOLQJR_FAST_ENGINE
    #include "dsp/FastCompressorEngine.h"
#else
    #include "dsp/CompressorEngine.h"
#endif

/** Everything the plug-in does to a block of audio around the compressor engine: make-up
    smoothing, the fade gain, the multiplicative hiss, the bypass crossfade and the two meter
    readings. The fade climbs from 0 only before the first prepare (); prepare () sets it to 1,
    and the next sample leaves it at 1.0001 for good. Host buffers of either precision are read
    as double and written back in their own precision. Nothing here is ever reset after
    construction. */
class AudioPath
{
public:
    /** The engine the audio path runs: the fast engine wherever the compiler builds it. */
#if ZOLQJR_FAST_ENGINE
    using Engine = FastCompressorEngine;
#else
    using Engine = CompressorEngine;
#endif

    struct BlockSettings
    {
        Timing timing = Timing::fast;
        double sampleRate = 0.0;
        /** Normalised COMPRESS value, 0 to 1. */
        double amount = 0.0;
        /** Linear make-up gain, computed in single precision. */
        float makeup = 1.0f;
        bool bypassed = false;
    };

    /** Designs both meter filters for the sample rate; slowGainReduction gives the gain-reduction
        meter the output meter's ballistics. Coefficients only. */
    void designMeters (double sampleRate, bool slowGainReduction) noexcept;

    /** The meters' designs, for anything that must move a reading as these meters would. */
    static void designMeterFilters (MeterBallistics& outputMeter, MeterBallistics& gainReductionMeter,
                                    double sampleRate, bool slowGainReduction) noexcept;

    /** What a host's prepare does to the audio path: engine set-up, fade-in and hiss filters. */
    void prepare (Timing timing, double sampleRate, double amount) noexcept;

    /** Configures the engine from the block's settings; call once before the block's samples. */
    void beginBlock (const BlockSettings& settings) noexcept;

    template <typename Sample>
    void processMono (Sample* samples, int numSamples) noexcept;

    template <typename Sample>
    void processStereo (Sample* left, Sample* right, int numSamples) noexcept;

    /** Rebuilds whatever a non-finite value has reached, so that the next block is normal again. */
    void recoverFromNonFiniteState() noexcept;

    double getGainReductionReading() const noexcept { return grMeterValue; }
    /** The output level relative to -18 dBFS: 1.0 is 0 VU. */
    double getVuReading() const noexcept { return vuScale * outputEnvelope; }

    float getFadeInGain() const noexcept { return fadeInGain; }
    double getBypassMix() const noexcept { return bypassMix; }
    double getMakeupGainSmoothed() const noexcept { return makeupGainSmoothed; }
    const HissNoise& getHissNoise (int channel) const noexcept { return hissNoise[channel]; }
    const Engine& getEngine() const noexcept { return engine; }
    /** For tests that damage the engine's state on purpose. */
    Engine& getEngine() noexcept { return engine; }

    /** The gain-reduction reading with no reduction: the meter's 0 dB. */
    static constexpr double restingGainReductionReading = 0.64;
    /** 10^(-72/20) */
    static constexpr double hissLevel = 0.0002511886431509992;
    /** 10^(18/20) as computed in single precision. */
    static constexpr double vuScale = 7.9432830810546875;

private:
    void stepSmoothers (double makeupSmoothingKeep, double makeupSmoothingTake) noexcept;
    void stepBypassMix() noexcept;
    void meterGainReduction (double engineGain) noexcept;
    void runEngine (int numChannels, int numFrames) noexcept;

    /** The mono and the stereo loop: one loop over the channel count. */
    template <int numChannels, typename Sample>
    void processChannels (Sample* const* channels, int numSamples) noexcept;

    /** One chunk of a block on its way through the engine. */
    struct Chunk
    {
        static constexpr int length = 64;
        double input[2][length];
        double makeup[length];
        float fade[length];
        bool runsEngine[length];
        double bypassMix[length];
        double engineInput[2][length];
        double engineOutput[2][length];
        double engineGain[length];
    };

    double meterSampleRate = 44100.0;
    double grMeterValue = restingGainReductionReading;
    double outputEnvelope = 0.0;
    double lastOutput[2] {};
    float fadeInGain = 0.0f;
    double bypassMix = 0.0;
    double makeupGainSmoothed = 0.0;
    MeterBallistics outputMeterFilter;
    MeterBallistics grMeterFilter;
    HissNoise hissNoise[2];
    Engine engine;

    BlockSettings block;
    Chunk chunk;
};
