#include "dsp/FastEngineKernels.h"

#include "dsp/FastEngineFrame.h"

// The portable kernel runs blocks in plain passes: with its two-lane vectors the skewed
// schedule's overlap costs more than it gains.
const FastEngineKernels portableFastEngineKernels { &processFrame<1>, &processFrame<2>,
                                                    &processBlockInPasses<1>, &processBlockInPasses<2> };
