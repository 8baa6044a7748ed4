#pragma once

#include "dsp/AudioPath.h"
#include "dsp/MeterBallistics.h"
#include "dsp/SampleRate.h"

#include <cmath>

/** The two meter readings falling back to rest with no audio, through the audio path's own meter
    filters: from readings that stood still, the filters hear what they hear with no reduction
    and no output. For a window whose host has stopped processing, where the readings it was
    given stand still. */
class MeterRelease
{
public:
    /** The readings at rest: no gain reduction (the meter's 0 dB), no output. */
    static constexpr double restingGainReductionReading = AudioPath::restingGainReductionReading;
    static constexpr double restingVuReading = 0.0;
    /** A reading this close to rest, with the filters' recent outputs as close, stays there. */
    static constexpr double restTolerance = 1.0e-3;
    /** Any reading is at rest this long after the release starts; a longer step stops here. */
    static constexpr double longestStepSeconds = 10.0;

    /** Coefficients only: a release under way carries on with the new speed. */
    void design (double sampleRate, bool slowGainReduction) noexcept
    {
        rate = usableSampleRate (sampleRate);
        AudioPath::designMeterFilters (outputMeter, gainReductionMeter, rate, slowGainReduction);
    }

    /** Starts from the readings the audio path last gave (the output reading as getVuReading gives it). */
    void start (double gainReductionReading, double vuReading) noexcept
    {
        gainReductionMeter.settle (gainReductionReading);
        outputMeter.settle (vuReading / AudioPath::vuScale);
        pendingSamples = 0.0;
    }

    /** Runs the filters for this much time, to the nearest sample over successive steps. */
    void advance (double seconds) noexcept
    {
        if (! (seconds > 0.0))
            return;

        pendingSamples += std::fmin (seconds, longestStepSeconds) * rate;
        const auto samples = std::floor (pendingSamples);
        pendingSamples -= samples;

        for (double i = 0.0; i < samples && ! atRest(); ++i)
        {
            gainReductionMeter.process (restingGainReductionReading);
            outputMeter.process (restingVuReading / AudioPath::vuScale);
        }
    }

    double getGainReductionReading() const noexcept { return gainReductionMeter.envelope; }
    double getVuReading() const noexcept { return AudioPath::vuScale * outputMeter.envelope; }

    bool gainReductionAtRest() const noexcept { return settled (gainReductionMeter, restingGainReductionReading, 1.0); }
    bool vuAtRest() const noexcept { return settled (outputMeter, restingVuReading, AudioPath::vuScale); }
    bool atRest() const noexcept { return gainReductionAtRest() && vuAtRest(); }

private:
    MeterBallistics outputMeter;
    MeterBallistics gainReductionMeter;
    double rate = 44100.0;
    double pendingSamples = 0.0;

    static bool settled (const MeterBallistics& meter, double rest, double scale) noexcept
    {
        const auto near = [&] (double v) { return std::abs (scale * v - rest) <= restTolerance; };
        return near (meter.envelope) && near (meter.filter.y1) && near (meter.filter.y2);
    }
};
