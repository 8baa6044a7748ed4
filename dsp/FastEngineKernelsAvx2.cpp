// Built with AVX2 and FMA enabled (see dsp/CMakeLists.txt): the same frame code with four-lane
// vectors in single registers and fused multiply-adds in the network. Only called after a
// check that the processor has both; nothing here may run before that check, so this file
// holds no object with an initialiser.
#include "dsp/FastEngineKernels.h"

#include "dsp/FastEngineFrame.h"

const FastEngineKernels avx2FastEngineKernels { &processFrame<1>, &processFrame<2>,
                                                &processBlock<1>, &processBlock<2> };
