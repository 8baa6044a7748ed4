#include "dsp/FastCompressorEngine.h"

#include "dsp/ChannelColouration.h"
#include "dsp/EngineSettings.h"
#include "dsp/ModelConstants.h"
#include "dsp/OnePoleFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
/** Whether the processor runs a kernel; asked once, as the answer cannot change and an engine
    may be built on the audio thread. */
bool processorRuns (FastCompressorEngine::InstructionSet set) noexcept
{
    using InstructionSet = FastCompressorEngine::InstructionSet;
#if ZOLQJR_HAVE_AVX2_KERNELS
    static const bool hasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    #if ZOLQJR_HAVE_AVX512_KERNELS
    static const bool hasAvx512 = hasAvx2 && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq")
                                  && __builtin_cpu_supports ("avx512vl");
    #else
    constexpr bool hasAvx512 = false;
    #endif
    return set == InstructionSet::portable || (set == InstructionSet::avx2 && hasAvx2)
           || (set == InstructionSet::avx512 && hasAvx512);
#else
    return set == InstructionSet::portable;
#endif
}

const FastEngineKernels& kernelsFor (FastCompressorEngine::InstructionSet set) noexcept
{
#if ZOLQJR_HAVE_AVX512_KERNELS
    if (set == FastCompressorEngine::InstructionSet::avx512)
        return avx512FastEngineKernels;
#endif
#if ZOLQJR_HAVE_AVX2_KERNELS
    if (set == FastCompressorEngine::InstructionSet::avx2)
        return avx2FastEngineKernels;
#endif
    return portableFastEngineKernels;
}

void setBoth (double* lanes, double value) noexcept
{
    lanes[0] = lanes[1] = value;
}

/** A lane mask for the kernels' selects: all bits set or none. */
double laneMask (bool on) noexcept
{
    const std::uint64_t bits = on ? ~std::uint64_t {} : 0;
    double mask;
    std::memcpy (&mask, &bits, sizeof (mask));
    return mask;
}

/** Copies a colouration part's design from its component to both channels. */
template <typename Part, typename Component>
void loadPartDesign (Part& part, const Component& component) noexcept
{
    ChannelLanes* lanes = membersOf<ChannelLanes> (part.design);
    const double* values = membersOf<const double> (component.design);

    for (int i = 0; i < membersIn<double, decltype (component.design)>(); ++i)
        setBoth (lanes[i], values[i]);
}

/** Copies the colouration's design to both channels: each member of ColourationDesign from the
    component that designs it, and the saturators' and the core's designs whole. */
void loadColouration (FastEngineState& s, const ChannelColouration& c) noexcept
{
    const struct
    {
        ChannelLanes& lanes;
        double source;
    } sources[] = {
        { s.eqB0, c.inputEq.b0 },
        { s.eqB1, c.inputEq.b1 },
        { s.eqB2, c.inputEq.b2 },
        { s.eqA1, c.inputEq.a1 },
        { s.eqA2, c.inputEq.a2 },
        { s.lowShelfCoef, c.lowShelf.coefficient },
        { s.lowShelfAmount, c.lowShelf.amount },
        { s.highShelfCoef, c.highShelf.coefficient },
        { s.highShelfAmount, c.highShelf.amount },
        { s.dcBlockerCoef, c.dcBlocker.coefficient },
    };
    static_assert (static_cast<int> (std::size (sources)) == membersIn<ChannelLanes, ColourationDesign>(),
                   "every member has a source");

    for (const auto& member : sources)
        setBoth (member.lanes, member.source);

    loadPartDesign (s.inputSaturator, c.inputSaturator);
    loadPartDesign (s.transformerCore, c.transformerCore);
    loadPartDesign (s.outputSaturator, c.outputSaturator);
}

/** Stage gains in the chain layouts [A left, A right, C left, C right] and [B ..., D ...]. */
void loadStageGains (FastEngineState& s, const double* inputGain, const double* compensation) noexcept
{
    for (int ch = 0; ch < 2; ++ch)
    {
        s.startInputGain[ch] = inputGain[stageA];
        s.startInputGain[2 + ch] = inputGain[stageC];
        s.endCompensation[ch] = compensation[stageA];
        s.endCompensation[2 + ch] = compensation[stageC];
        s.endInputGain[ch] = inputGain[stageB];
        s.endInputGain[2 + ch] = inputGain[stageD];
    }

    s.compensationB = compensation[stageB];
    s.compensationD = compensation[stageD];
}

} // namespace

FastCompressorEngine::FastCompressorEngine() noexcept
    : FastCompressorEngine (isAvailable (InstructionSet::avx512) ? InstructionSet::avx512
                            : isAvailable (InstructionSet::avx2) ? InstructionSet::avx2
                                                                 : InstructionSet::portable)
{
}

FastCompressorEngine::FastCompressorEngine (InstructionSet set) noexcept
    : instructionSet (isAvailable (set) ? set : InstructionSet::portable),
      kernels (&kernelsFor (instructionSet))
{
    // the coefficients of components that were never set up, as in a new plain engine
    loadColouration (state, ChannelColouration {});
    loadStageDesigns();
    loadTimeCoefficients();
}

bool FastCompressorEngine::isAvailable (InstructionSet set) noexcept
{
    return processorRuns (set);
}

bool FastCompressorEngine::DesignInputs::operator== (const DesignInputs& other) const noexcept
{
    return timing == other.timing && sampleRate == other.sampleRate && amount == other.amount;
}

void FastCompressorEngine::setup (Timing timing, double newSampleRate, double amount) noexcept
{
    settleTimeCoefficients();

    // A host calls this every block, mostly with the settings of the last: the designs are the
    // same functions of the same numbers then, so only the time coefficients are refreshed.
    const DesignInputs inputs { timing, newSampleRate, amount };

    if (! (hasDesigns && inputs == designedFor))
    {
        design (inputs);
        designedFor = inputs;
        hasDesigns = true;
    }

    loadTimeCoefficients();
}

void FastCompressorEngine::design (const DesignInputs& inputs) noexcept
{
    const auto settings = EngineSettings::derive (inputs.timing, inputs.sampleRate, inputs.amount);
    const double rate = settings.sampleRate;

    for (int s = 0; s < numStages; ++s)
        settings.configureStage (stageDesigns[s], s);

    loadStageDesigns();
    loadStageGains (state, settings.stageInputGain, settings.stageCompensation);

    OnePoleFilter feedbackHighPass;
    feedbackHighPass.setup (rate, 0.0, EngineSettings::feedbackHighPassTime);

    for (auto& coef : state.feedbackHighPassCoef)
        coef = feedbackHighPass.coefficient;

    state.drift.setup (rate);
    state.driftDepth = settings.driftDepth;

    ChannelColouration colouration;
    colouration.setup (settings);
    loadColouration (state, colouration);

    state.outputScale = Model::outputScale;
}

void FastCompressorEngine::settleTimeCoefficients() noexcept
{
    // The kernels keep only what the next frame uses: the release's and the attack's envelope
    // steps (1 - coefficient, 1 - weight). The coefficients a new timing may pick up, the
    // attack's and a fixed stage's programme-dependent ones, are computed here from the last
    // frame's reduction, as the plain stage would have computed them on every frame.
    if (! state.advancedSinceSetup)
        return;

    state.advancedSinceSetup = false;

    for (int s = 0; s < numStages; ++s)
    {
        auto& stage = stageDesigns[s];
        const int lane = FastEngineState::detectorLane (s);

        if (stage.progressiveAttack || stage.progressiveRelease)
        {
            stage.updateTimeCoefficients (state.lastReductionShare[lane]);

            if (stage.progressiveRelease)
                stage.releaseCoef = 1.0 - state.releaseStep[lane];
        }
        else
        {
            stage.attackCoef = stage.fixedAttackCoef;
            stage.releaseCoef = stage.fixedReleaseCoef;
        }
    }
}

void FastCompressorEngine::loadStageDesigns() noexcept
{
    state.anyProgressiveAttack = state.anyProgressiveRelease = false;

    for (int s = 0; s < numStages; ++s)
    {
        const auto& stage = stageDesigns[s];
        const int lane = FastEngineState::detectorLane (s);
        state.detB0[lane] = stage.detectorFilter.b0;
        state.detB1[lane] = stage.detectorFilter.b1;
        state.detB2[lane] = stage.detectorFilter.b2;
        state.detA1[lane] = stage.detectorFilter.a1;
        state.detA2[lane] = stage.detectorFilter.a2;

        const double samplesPerMs = Model::msToSeconds * stage.sampleRate;
        state.attackSlope[lane] = (stage.attackAtFullReduction - stage.attackAtNoReduction) * samplesPerMs;
        state.attackOffset[lane] = stage.attackAtNoReduction * samplesPerMs;
        state.releaseSlope[lane] = (stage.releaseAtFullReduction - stage.releaseAtNoReduction) * samplesPerMs;
        state.releaseOffset[lane] = stage.releaseAtNoReduction * samplesPerMs;
        state.progressiveAttackMask[lane] = laneMask (stage.progressiveAttack);
        state.progressiveReleaseMask[lane] = laneMask (stage.progressiveRelease);
        state.anyProgressiveAttack = state.anyProgressiveAttack || stage.progressiveAttack;
        state.anyProgressiveRelease = state.anyProgressiveRelease || stage.progressiveRelease;
    }

    for (int i = 0; i < 2; ++i)
    {
        const int lane = 2 * i + 1;
        state.secondChainSlope[i] = state.attackSlope[lane];
        state.secondChainOffset[i] = state.attackOffset[lane];
        state.secondChainSlope[2 + i] = state.releaseSlope[lane];
        state.secondChainOffset[2 + i] = state.releaseOffset[lane];
    }

    const auto progressive = [this] (int s) {
        return stageDesigns[s].progressiveAttack && stageDesigns[s].progressiveRelease;
    };
    const auto fixed = [this] (int s) {
        return ! stageDesigns[s].progressiveAttack && ! stageDesigns[s].progressiveRelease;
    };
    state.onlySecondChainUpdatesTimes = fixed (stageA) && fixed (stageB)
                                        && progressive (stageC) && progressive (stageD);

    // these are the same for every stage
    const auto& stage = stageDesigns[0];
    state.muScale = stage.muScale;
    state.logReductionScale = std::log (stage.reductionWeight / stage.kp);
    // the plain stage's measurement for a plate of 1e-9 or less, where it assumes a fixed gain
    state.silentReductionShare = stage.reductionShare (VariMuStage::silentCellGain);
    state.gridFeedback = stage.gridFeedback;
    state.kp = stage.kp;
    state.inverseKp = 1.0 / stage.kp;
    state.gridBias = stage.gridBias;
    state.kvb = stage.kvb;
}

void FastCompressorEngine::loadTimeCoefficients() noexcept
{
    for (int s = 0; s < numStages; ++s)
    {
        const auto& stage = stageDesigns[s];
        const int lane = FastEngineState::detectorLane (s);

        // exact: both lie in [0.5, 1] wherever a time is longer than 1 / ln 2 samples
        state.attackStep[lane] = 1.0 - VariMuStage::attackWeight (stage.detectorAttackCoef());
        state.releaseStep[lane] = 1.0 - stage.detectorReleaseCoef();
    }
}

bool FastCompressorEngine::isStateFinite() const noexcept
{
    for (const auto& stage : stageDesigns)
        if (! stage.isFinite())
            return false;

    return state.isFinite();
}
