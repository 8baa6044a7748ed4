// Built with AVX2 enabled (see dsp/CMakeLists.txt): the same frame code with four-lane vectors
// in single registers. Only called after a check that the processor has AVX2.
#include "dsp/FastEngineKernels.h"

#include "dsp/FastEngineFrame.h"

const FastEngineKernels avx2FastEngineKernels { &processFrame<1>, &processFrame<2> };
