#include "dsp/EngineSettings.h"

#include "dsp/ModelConstants.h"
#include "dsp/SampleRate.h"
#include "dsp/VariMuStage.h"

#include <cmath>

namespace
{
struct TimingPreset
{
    Timing timing;
    double attackMs, releaseMs, autoReleaseMs;
    bool progressiveAttack[numStages], progressiveRelease[numStages];
};

// fast and slow: chain A-B has fixed times, chain C-D speeds up as it reduces more;
// auto: fixed attacks, releases lengthening with the reduction
constexpr TimingPreset timingPresets[] = {
    { Timing::fast, 0.41, 110.0, 0.0, { false, false, true, true }, { false, false, true, true } },
    { Timing::slow, 2.41, 220.0, 0.0, { false, false, true, true }, { false, false, true, true } },
    { Timing::automatic, 0.21, 36.0, 1200.0, { false, false, false, false }, { true, true, true, true } },
};

const TimingPreset& findTimingPreset (Timing timing) noexcept
{
    for (const auto& preset : timingPresets)
        if (preset.timing == timing)
            return preset;

    return timingPresets[0];
}
} // namespace

EngineSettings EngineSettings::derive (Timing timingPosition, double sampleRate, double amount) noexcept
{
    EngineSettings s;
    s.sampleRate = usableSampleRate (sampleRate);

    const auto& timing = findTimingPreset (timingPosition);
    s.attackMs = timing.attackMs;
    s.releaseMs = timing.releaseMs;
    s.autoReleaseMs = timing.autoReleaseMs;

    for (int stage = 0; stage < numStages; ++stage)
    {
        s.progressiveAttack[stage] = timing.progressiveAttack[stage];
        s.progressiveRelease[stage] = timing.progressiveRelease[stage];
    }

    // from -68 dB at h = 0 to -10 dB at h = 1; the compensations keep the level at rest near 1.03
    const double base = std::exp (((58.0 * amount - 62.0) - 6.0) * Model::dbToExponent);
    s.stageInputGain[stageA] = 0.5 * base;
    s.stageInputGain[stageB] = 0.5 * s.stageInputGain[stageA];
    s.stageInputGain[stageC] = s.stageInputGain[stageA];
    // stage D is driven 8.2 dB less than C: 10^(-8.2/20)
    s.stageInputGain[stageD] = 0.38904514499428794 * s.stageInputGain[stageC];

    // each stage's output is brought back by its input gain and 3.4 dB more: 10^(-3.4/20)
    for (int stage = 0; stage < numStages; ++stage)
        s.stageCompensation[stage] = 0.676082975391987 / s.stageInputGain[stage];

    // the colouration's setting, from 0.51 at h = 0 to 0.61 at h = 1
    const double colour = 0.1 * amount + 0.51;
    s.presenceDb = std::pow (2.0 * (colour - 0.5), 0.7);
    s.presenceFrequency = 3300.0 * (colour * colour) + 1600.0;
    // 0.115 here, not ln 10 / 20
    s.lowShelfAmount = std::exp (4.0 * (colour - 0.5) * 0.115) - 1.0;
    s.highShelfAmount = std::exp (10.0 * (colour - 0.5) * 0.115) - 1.0;

    s.driftDepth = -0.02 * std::sqrt (amount) + 0.08;
    s.saturationDrive = 0.4 * amount + 0.01;
    s.curveShape = std::pow (s.saturationDrive, 0.4);
    s.compressDrive = (6.0 * amount) * 1.6;
    return s;
}

void EngineSettings::configureStage (VariMuStage& stage, int index) const noexcept
{
    stage.configure (sampleRate, attackMs, releaseMs, autoReleaseMs,
                     progressiveAttack[index], progressiveRelease[index]);
}
