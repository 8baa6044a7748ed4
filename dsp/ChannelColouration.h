#pragma once

#include "dsp/Biquad.h"
#include "dsp/InputSaturator.h"
#include "dsp/OnePoleFilter.h"
#include "dsp/OutputSaturator.h"
#include "dsp/TransformerCore.h"

struct EngineSettings;

/** One channel's colouration stages, in the order the signal meets them around the stage
    network, with their design from a block's settings. The plain engine runs two of them; the
    fast engine designs one and copies its coefficients to its lanes. */
struct ChannelColouration
{
    Biquad inputEq;
    InputSaturator inputSaturator;
    OnePoleFilter lowShelf;
    TransformerCore transformerCore;
    OutputSaturator outputSaturator;
    OnePoleFilter highShelf;
    OnePoleFilter dcBlocker;

    /** Rewrites every coefficient; no signal state is touched. */
    void setup (const EngineSettings& settings) noexcept;

    /** In front of the network: presence equaliser, input saturator, low shelf, transformer core. */
    double processFront (double x) noexcept
    {
        const double y = inputSaturator.process (inputEq.process (x));
        return transformerCore.process (lowShelf.lowShelf (y));
    }

    /** Behind it: output saturator, high shelf and DC blocker. */
    double processBack (double x) noexcept
    {
        return dcBlocker.highPass (highShelf.highShelf (outputSaturator.process (x)));
    }

    bool isFinite() const noexcept;
};
