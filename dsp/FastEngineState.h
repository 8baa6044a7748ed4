#pragma once

#include "dsp/DriftGenerator.h"
#include "dsp/InputSaturator.h"
#include "dsp/MemberGroup.h"
#include "dsp/ModelConstants.h"
#include "dsp/OutputSaturator.h"
#include "dsp/TransformerCore.h"

#include <cmath>

/** Every lane array of the fast engine's state, each once, with what it holds:
    - SIGNAL: signal state, carried from sample to sample; must stay finite.
    - CACHE: signal state that is infinite by design until first computed (1 / 0 before a
      smoother has moved); must never be NaN.
    - COLOURATION: a design coefficient copied to both channels from the member of
      ChannelColouration named third. The saturators and the core keep theirs in groups
      of their own (PartChannels below), whose members a loop visits.
    - DESIGN: a design coefficient of the network, loaded from the stage designs.
    - MASK: a lane mask for the kernels' selects (all bits set or none), not a number.
    The declarations, the copy from the plain components, the finiteness check and the visit
    that the tests use all come from this list, so a member cannot be left out of one of them.
    The second argument is the number of lanes. Channel arrays are [left, right]. Network arrays
    come in three layouts:
    - per stage, for the detectors (they run on the left stages only): [A, C, B, D], the chain
      starts first (see detectorLane);
    - chain starts, both channels: [A left, A right, C left, C right];
    - chain ends, both channels: [B left, B right, D left, D right]. */
// clang-format leaves the member lists' hand-aligned columns alone.
// clang-format off
#define ZOLQJR_FAST_ENGINE_LANES(SIGNAL, CACHE, COLOURATION, DESIGN, MASK)                                                  \
    /* presence equaliser */                                                                                                \
    COLOURATION (eqB0, 2, inputEq.b0) COLOURATION (eqB1, 2, inputEq.b1) COLOURATION (eqB2, 2, inputEq.b2)                            \
    COLOURATION (eqA1, 2, inputEq.a1) COLOURATION (eqA2, 2, inputEq.a2)                                                     \
    SIGNAL (eqX1, 2) SIGNAL (eqX2, 2) SIGNAL (eqY1, 2) SIGNAL (eqY2, 2)                                                     \
    /* 1 / the input saturator's smoothed level as of the smoother's last move */                                          \
    CACHE (inInverseSmoother, 2)                                                                                            \
    /* low shelf */                                                                                                         \
    SIGNAL (lowShelfState, 2) COLOURATION (lowShelfCoef, 2, lowShelf.coefficient)                                           \
    COLOURATION (lowShelfAmount, 2, lowShelf.amount)                                                                        \
    /* detectors, per stage */                                                                                              \
    DESIGN (detB0, 4) DESIGN (detB1, 4) DESIGN (detB2, 4) DESIGN (detA1, 4) DESIGN (detA2, 4)                               \
    SIGNAL (detX1, 4) SIGNAL (detX2, 4) SIGNAL (detY1, 4) SIGNAL (detY2, 4)                                                 \
    SIGNAL (envelope, 4)                                                                                                    \
    /* the raised-cosine weight of the current attack coefficient, used while the envelope rises */                        \
    SIGNAL (attackWeight, 4) SIGNAL (releaseCoef, 4)                                                                        \
    /* programme-dependent times, per stage: the reduction share g of the last sample, and each */                         \
    /* time in samples as g slope + offset, between its lengths at no and at full reduction */                              \
    SIGNAL (lastReductionShare, 4)                                                                                          \
    DESIGN (attackSlope, 4) DESIGN (attackOffset, 4) DESIGN (releaseSlope, 4) DESIGN (releaseOffset, 4)                     \
    /* the same for updateSecondChainTimes' lanes: the attacks of stages C and D, then their releases */                   \
    DESIGN (secondChainSlope, 4) DESIGN (secondChainOffset, 4)                                                              \
    /* all bits set in a lane whose stage has a progressive attack or release */                                           \
    MASK (progressiveAttackMask, 4) MASK (progressiveReleaseMask, 4)                                                        \
    /* gain cells */                                                                                                        \
    DESIGN (startInputGain, 4) DESIGN (endCompensation, 4) DESIGN (endInputGain, 4)                                         \
    SIGNAL (startLastOutput, 4) SIGNAL (endLastOutput, 4) SIGNAL (startFeedback, 4) SIGNAL (endFeedback, 4)                 \
    SIGNAL (feedbackHighPassState, 4) DESIGN (feedbackHighPassCoef, 4)                                                      \
    /* 1 / the output saturator's smoothed level as of the smoother's last move; high shelf and DC blocker */              \
    CACHE (outInverseSmoother, 2)                                                                                           \
    SIGNAL (highShelfState, 2) COLOURATION (highShelfCoef, 2, highShelf.coefficient)                                        \
    COLOURATION (highShelfAmount, 2, highShelf.amount)                                                                      \
    SIGNAL (dcBlockerState, 2) COLOURATION (dcBlockerCoef, 2, dcBlocker.coefficient)                                        \
    /* readouts */                                                                                                          \
    SIGNAL (networkOutput, 2) SIGNAL (finalOutput, 2)
// clang-format on

/** The single numbers of the state, likewise, with their value at construction. */
// clang-format off
#define ZOLQJR_FAST_ENGINE_SCALARS(SIGNAL, DESIGN)                                                                          \
    DESIGN (muScale, 0.0)                                                                                                   \
    /* ln (reductionWeight / kp), and the reduction share g of a cell whose input is silent */                              \
    DESIGN (logReductionScale, 0.0) DESIGN (silentReductionShare, 0.0)                                                      \
    DESIGN (gridFeedback, 0.0) DESIGN (kp, 0.0) DESIGN (inverseKp, 0.0) DESIGN (gridBias, 0.0) DESIGN (kvb, 0.0)            \
    DESIGN (compensationB, 0.0) DESIGN (compensationD, 0.0) DESIGN (driftDepth, 0.0)                                        \
    SIGNAL (gain, 0.0) DESIGN (outputScale, Model::outputScale)
// clang-format on

/** The lanes [left, right] of one member of a colouration part. */
using ChannelLanes = double[2];

/** A colouration part's groups (its design and its signal state) as channel lanes. */
template <template <typename> class Design, template <typename> class Signal>
struct PartChannels
{
    alignas (16) Design<ChannelLanes> design {};
    alignas (16) Signal<ChannelLanes> signal {};
};

/** Every coefficient and signal state the fast engine's kernels touch per sample, as plain lane
    arrays so that the kernels load them straight into vector registers. A mono kernel reads and
    writes only the left lanes, so the right-channel state stays as it was, exactly as in the
    plain engine. */
struct FastEngineState
{
    /** Where stage A, B, C or D sits in the per-stage arrays. */
    static constexpr int detectorLane (int stage) noexcept { return stage == 0 ? 0 : (stage == 1 ? 2 : (stage == 2 ? 1 : 3)); }

    enum class Kind
    {
        signal,
        cache,
        colouration,
        design,
        mask
    };

#define ZOLQJR_LANES(name, lanes, ...) alignas (8 * lanes) double name[lanes] {};
// clang-format off
#define ZOLQJR_CACHE_LANES(name, lanes)                                                                                     \
    static_assert (lanes == 2, "a cache starts infinite in both channel lanes");                                            \
    alignas (8 * lanes) double name[lanes] { HUGE_VAL, HUGE_VAL };
// clang-format on
#define ZOLQJR_SCALAR(name, initial) double name = initial;
    ZOLQJR_FAST_ENGINE_LANES (ZOLQJR_LANES, ZOLQJR_CACHE_LANES, ZOLQJR_LANES, ZOLQJR_LANES, ZOLQJR_LANES)
    ZOLQJR_FAST_ENGINE_SCALARS (ZOLQJR_SCALAR, ZOLQJR_SCALAR)
#undef ZOLQJR_LANES
#undef ZOLQJR_CACHE_LANES
#undef ZOLQJR_SCALAR

    PartChannels<InputSaturatorDesign, InputSaturatorSignal> inputSaturator;
    PartChannels<TransformerCoreDesign, TransformerCoreSignal> transformerCore;
    PartChannels<OutputSaturatorDesign, OutputSaturatorSignal> outputSaturator;

    DriftGenerator drift;
    bool anyProgressiveAttack = false, anyProgressiveRelease = false;
    /** Stages C and D have programme-dependent attack and release, A and B neither. */
    bool onlySecondChainUpdatesTimes = false;
    /** Set by every sample; tells the next set-up that the stages have moved since the last. */
    bool advancedSinceSetup = false;

    /** Calls visit (part, name, values, count, kind) for every member of the lists above and
        for each colouration part's two groups; part is the part's name, or empty. */
    template <typename State, typename Visit>
    static void forEachMember (State& state, Visit&& visit) noexcept
    {
#define ZOLQJR_SIGNAL(name, lanes) visit ("", #name, &state.name[0], lanes, Kind::signal);
#define ZOLQJR_CACHE(name, lanes) visit ("", #name, &state.name[0], lanes, Kind::cache);
#define ZOLQJR_COLOURATION(name, lanes, source) visit ("", #name, &state.name[0], lanes, Kind::colouration);
#define ZOLQJR_DESIGN(name, lanes) visit ("", #name, &state.name[0], lanes, Kind::design);
#define ZOLQJR_MASK(name, lanes) visit ("", #name, &state.name[0], lanes, Kind::mask);
#define ZOLQJR_SIGNAL_SCALAR(name, initial) visit ("", #name, &state.name, 1, Kind::signal);
#define ZOLQJR_DESIGN_SCALAR(name, initial) visit ("", #name, &state.name, 1, Kind::design);
        ZOLQJR_FAST_ENGINE_LANES (ZOLQJR_SIGNAL, ZOLQJR_CACHE, ZOLQJR_COLOURATION, ZOLQJR_DESIGN, ZOLQJR_MASK)
        ZOLQJR_FAST_ENGINE_SCALARS (ZOLQJR_SIGNAL_SCALAR, ZOLQJR_DESIGN_SCALAR)
        visitPart (state.inputSaturator, "inputSaturator", visit);
        visitPart (state.transformerCore, "transformerCore", visit);
        visitPart (state.outputSaturator, "outputSaturator", visit);
#undef ZOLQJR_SIGNAL
#undef ZOLQJR_CACHE
#undef ZOLQJR_COLOURATION
#undef ZOLQJR_DESIGN
#undef ZOLQJR_MASK
#undef ZOLQJR_SIGNAL_SCALAR
#undef ZOLQJR_DESIGN_SCALAR
    }

    /** A colouration part's design and signal state, each as one run of lanes. */
    template <typename Part, typename Visit>
    static void visitPart (Part& part, const char* name, Visit& visit) noexcept
    {
        visit (name, "design", membersOf<double> (part.design), membersIn<double, decltype (part.design)>(), Kind::colouration);
        visit (name, "signal", membersOf<double> (part.signal), membersIn<double, decltype (part.signal)>(), Kind::signal);
    }

    /** False once a NaN has reached any member, or an infinity any member but a cache (the
        masks are not numbers and are left out). */
    bool isFinite() const noexcept
    {
        bool finite = drift.isFinite();
        forEachMember (*this,
                       [&finite] (const char*, const char*, const double* values, int count, Kind kind) {
                           for (int i = 0; i < count; ++i)
                               if (kind == Kind::cache ? std::isnan (values[i]) : (kind != Kind::mask && ! std::isfinite (values[i])))
                                   finite = false;
                       });
        return finite;
    }
};
