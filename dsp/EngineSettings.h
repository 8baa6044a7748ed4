#pragma once

#include "dsp/ModelConstants.h"
#include "dsp/Stage.h"
#include "dsp/Timing.h"

struct VariMuStage;

/** Everything the engines derive from one block's set-up (timing, sample rate and the
    normalised COMPRESS value) before they touch their stages: shared by the plain and the fast
    engine so that both are configured alike. */
struct EngineSettings
{
    double sampleRate = 44100.0;

    /** Stage times in milliseconds; a progressive time follows the measured reduction. */
    double attackMs = 0.0, releaseMs = 0.0, autoReleaseMs = 0.0;
    bool progressiveAttack[numStages] {}, progressiveRelease[numStages] {};

    double stageInputGain[numStages] {};
    double stageCompensation[numStages] {};

    double presenceDb = 0.0, presenceFrequency = 0.0;
    double lowShelfAmount = 0.0, highShelfAmount = 0.0;
    double driftDepth = 0.0;
    /** 0.4 h + 0.01, the drive of the saturators. */
    double saturationDrive = 0.0;
    /** pow (saturationDrive, 0.4) and 6 h * 1.6, the saturators' drive terms. */
    double curveShape = 0.0, compressDrive = 0.0;

    /** The corner of the high-pass in front of the detectors of stages A and C (30 Hz). */
    static constexpr double feedbackHighPassTime = Model::rc30Hz;

    /** Configures stage A, B, C or D (index) for these settings; touches no signal state. */
    void configureStage (VariMuStage& stage, int index) const noexcept;

    /** amount is the normalised COMPRESS value h (0 to 1). A sample rate that is not positive
        and finite is replaced by 44.1 kHz; a timing outside the enumeration counts as fast. */
    static EngineSettings derive (Timing timing, double sampleRate, double amount) noexcept;
};
