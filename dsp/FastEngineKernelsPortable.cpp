/*
 * Fills one kernel table with the shared frame code's mono and stereo instantiations.
 */
#include "dsp/FastEngineKernels.h"

#include "dsp/FastEngineFrame.h"

const FastEngineKernels portableFastEngineKernels { &processFrame<1>, &processFrame<2>, &processBlock<1>, &processBlock<2> };
