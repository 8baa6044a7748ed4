// Built with AVX-512 (F, DQ, VL), AVX2 and FMA enabled (see dsp/CMakeLists.txt): the same frame
// code with AVX-512's masks, shifts and max/min in the vector code. Only called after a check
// that the processor has them all; nothing here may run before that check, so this file holds
// no object with an initialiser.
#include "dsp/FastEngineKernels.h"

#include "dsp/FastEngineFrame.h"

const FastEngineKernels avx512FastEngineKernels { &processFrame<1>, &processFrame<2>,
                                                  &processBlock<1>, &processBlock<2> };
