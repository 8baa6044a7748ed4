#pragma once

#include "dsp/DriftGenerator.h"
#include "dsp/InputSaturator.h"
#include "dsp/MemberGroup.h"
#include "dsp/ModelConstants.h"
#include "dsp/OutputSaturator.h"
#include "dsp/TransformerCore.h"

#include <cmath>
#include <type_traits>

/** The lanes [left, right] of one member of the colouration, the caches and the readouts. */
using ChannelLanes = double[2];

/** The lanes of one member of the stage network, in one of three layouts:
    - per stage, for the detectors (they run on the left stages only): [A, C, B, D], the chain
      starts first (see FastEngineState::detectorLane);
    - chain starts, both channels: [A left, A right, C left, C right];
    - chain ends, both channels: [B left, B right, D left, D right]. */
using NetworkLanes = double[4];

/** What the members of a group hold, for the finiteness check:
    - signal: signal state, carried from sample to sample; must stay finite;
    - cache: signal state that is infinite by design until first computed; must never be NaN;
    - colouration: a design coefficient of the colouration, both channels alike;
    - design: a design coefficient of the network;
    - mask: a lane mask for the kernels' selects (all bits set or none), not a number. */
enum class MemberKind
{
    signal,
    cache,
    colouration,
    design,
    mask
};

// The state's members come in groups: plain structs whose members all have one kind and one
// width. A loop over a group's members (MemberGroup.h) checks them, so none can be left out of
// the check. Each group is aligned to its members' width, so every member is too, and the kernels
// load them straight into vector registers.

/** The colouration's coefficients, copied from ChannelColouration (see loadColouration for the
    source of each). The saturators and the core keep theirs in groups of their own
    (PartChannels below). */
struct alignas (16) ColourationDesign
{
    static constexpr auto kind = MemberKind::colouration;
    static constexpr const char* name = "colourationDesign";

    // presence equaliser
    ChannelLanes eqB0 {}, eqB1 {}, eqB2 {}, eqA1 {}, eqA2 {};
    ChannelLanes lowShelfCoef {}, lowShelfAmount {};
    ChannelLanes highShelfCoef {}, highShelfAmount {};
    ChannelLanes dcBlockerCoef {};
};

/** The colouration's signal state and the readouts. */
struct alignas (16) ChannelSignal
{
    static constexpr auto kind = MemberKind::signal;
    static constexpr const char* name = "channelSignal";

    ChannelLanes eqX1 {}, eqX2 {}, eqY1 {}, eqY2 {};
    ChannelLanes lowShelfState {}, highShelfState {}, dcBlockerState {};
    ChannelLanes networkOutput {}, finalOutput {};
};

struct alignas (16) ChannelCaches
{
    static constexpr auto kind = MemberKind::cache;
    static constexpr const char* name = "channelCaches";

    /** 1 / each saturator's smoothed level as of its smoother's last move (1 / 0 before it has
        moved). */
    ChannelLanes inInverseSmoother { HUGE_VAL, HUGE_VAL }, outInverseSmoother { HUGE_VAL, HUGE_VAL };
};

/** The network's coefficients, loaded from the stage designs. */
struct alignas (32) NetworkDesign
{
    static constexpr auto kind = MemberKind::design;
    static constexpr const char* name = "networkDesign";

    // detectors, per stage
    NetworkLanes detB0 {}, detB1 {}, detB2 {}, detA1 {}, detA2 {};
    // programme-dependent times, per stage: each time in samples as g slope + offset, between its
    // lengths at no and at full reduction (g: the reduction share of the last sample)
    NetworkLanes attackSlope {}, attackOffset {}, releaseSlope {}, releaseOffset {};
    // the same for updateSecondChainTimes' lanes: the attacks of stages C and D, then their releases
    NetworkLanes secondChainSlope {}, secondChainOffset {};
    // gain cells
    NetworkLanes startInputGain {}, endCompensation {}, endInputGain {};
    NetworkLanes feedbackHighPassCoef {};
};

struct alignas (32) NetworkSignal
{
    static constexpr auto kind = MemberKind::signal;
    static constexpr const char* name = "networkSignal";

    // detectors, per stage
    NetworkLanes detX1 {}, detX2 {}, detY1 {}, detY2 {};
    NetworkLanes envelope {};
    /** The envelope's steps c = 1 - K: the attack's, used while the envelope rises (1 - the
        raised-cosine weight of the attack coefficient), and the release's (1 - the release
        coefficient). */
    NetworkLanes attackStep {}, releaseStep {};
    /** The reduction share g of the last sample. */
    NetworkLanes lastReductionShare {};
    // gain cells
    NetworkLanes startLastOutput {}, endLastOutput {}, startFeedback {}, endFeedback {};
    NetworkLanes feedbackHighPassState {};
};

/** All bits set in a lane whose stage has a progressive attack or release. */
struct alignas (32) NetworkMasks
{
    static constexpr auto kind = MemberKind::mask;
    static constexpr const char* name = "networkMasks";

    NetworkLanes progressiveAttackMask {}, progressiveReleaseMask {};
};

/** The network's single coefficients. */
struct ScalarDesign
{
    static constexpr auto kind = MemberKind::design;
    static constexpr const char* name = "scalarDesign";

    double muScale = 0.0;
    /** ln (reductionWeight / kp), and the reduction share g of a cell whose input is silent. */
    double logReductionScale = 0.0, silentReductionShare = 0.0;
    double gridFeedback = 0.0, kp = 0.0, inverseKp = 0.0, gridBias = 0.0, kvb = 0.0;
    double compensationB = 0.0, compensationD = 0.0, driftDepth = 0.0;
    double outputScale = Model::outputScale;
};

struct ScalarSignal
{
    static constexpr auto kind = MemberKind::signal;
    static constexpr const char* name = "scalarSignal";

    /** The network's gain readout. */
    double gain = 0.0;
};

/** A colouration part's groups (its design and its signal state) as channel lanes. */
template <template <typename> class Design, template <typename> class Signal>
struct PartChannels
{
    alignas (16) Design<ChannelLanes> design {};
    alignas (16) Signal<ChannelLanes> signal {};
};

/** One object made of the groups, which knows them from this one list. */
template <typename... Groups>
struct GroupsOf : Groups...
{
    /** Calls visit ("", group, values, count, kind) for each group, as one run of count doubles. */
    template <typename State, typename Visit>
    static void visitGroups (State& state, Visit& visit) noexcept
    {
        (visitGroup (groupOf<Groups> (state), visit), ...);
    }

    template <typename Group, typename Visit>
    static void visitGroup (Group& group, Visit& visit) noexcept
    {
        visit ("", Group::name, membersOf<double> (group), membersIn<double, Group>(), Group::kind);
    }

    /** The state's group of type Group, const where the state is. */
    template <typename Group, typename State>
    static auto& groupOf (State& state) noexcept
    {
        return static_cast<std::conditional_t<std::is_const_v<State>, const Group, Group>&> (state);
    }
};

/** Every coefficient and signal state the fast engine's kernels touch per sample, as plain lane
    arrays so that the kernels load them straight into vector registers. The state is made of
    its groups (the colouration's first: in this order the kernels run a little faster than with
    the widest first): a kernel names a member plainly (s.eqB0), and the finiteness check visits
    it through its group. A new lane array goes into the group of its kind and width, where the
    check finds it. A mono kernel reads and writes only the left lanes, so the right-channel
    state stays as it was, exactly as in the plain engine. */
struct FastEngineState : GroupsOf<ColourationDesign,
                                  ChannelSignal,
                                  ChannelCaches,
                                  NetworkDesign,
                                  NetworkSignal,
                                  NetworkMasks,
                                  ScalarDesign,
                                  ScalarSignal>
{
    /** Where stage A, B, C or D sits in the per-stage arrays. */
    static constexpr int detectorLane (int stage) noexcept
    {
        return stage == 0 ? 0 : (stage == 1 ? 2 : (stage == 2 ? 1 : 3));
    }

    using Kind = MemberKind;

    PartChannels<InputSaturatorDesign, InputSaturatorSignal> inputSaturator;
    PartChannels<TransformerCoreDesign, TransformerCoreSignal> transformerCore;
    PartChannels<OutputSaturatorDesign, OutputSaturatorSignal> outputSaturator;

    DriftGenerator drift;
    bool anyProgressiveAttack = false, anyProgressiveRelease = false;
    /** Stages C and D have programme-dependent attack and release, A and B neither. */
    bool onlySecondChainUpdatesTimes = false;
    /** Set by every sample; tells the next set-up that the stages have moved since the last. */
    bool advancedSinceSetup = false;

    /** Calls visit (part, group, values, count, kind) for every group of the state and for each
        colouration part's two groups, each as one run of count doubles; part is the colouration
        part's name, or empty. */
    template <typename State, typename Visit>
    static void forEachMember (State& state, Visit&& visit) noexcept
    {
        visitGroups (state, visit);
        visitPart (state.inputSaturator, "inputSaturator", visit);
        visitPart (state.transformerCore, "transformerCore", visit);
        visitPart (state.outputSaturator, "outputSaturator", visit);
    }

    /** A colouration part's design and signal state. */
    template <typename Part, typename Visit>
    static void visitPart (Part& part, const char* name, Visit& visit) noexcept
    {
        using Design = decltype (part.design);
        using Signal = decltype (part.signal);
        visit (name, "design", membersOf<double> (part.design), membersIn<double, Design>(), Kind::colouration);
        visit (name, "signal", membersOf<double> (part.signal), membersIn<double, Signal>(), Kind::signal);
    }

    /** False once a NaN has reached any member, or an infinity any member but a cache (the
        masks are not numbers and are left out). */
    bool isFinite() const noexcept
    {
        bool finite = drift.isFinite();
        forEachMember (*this,
                       [&finite] (const char*, const char*, const double* values, int count, Kind kind) {
                           for (int i = 0; i < count; ++i)
                               if (kind == Kind::cache ? std::isnan (values[i])
                                                       : (kind != Kind::mask && ! std::isfinite (values[i])))
                                   finite = false;
                       });
        return finite;
    }
};
