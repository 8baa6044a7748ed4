#pragma once

#include "dsp/FastEngineState.h"

/** One build of the fast engine's per-frame code for one instruction set. */
struct FastEngineKernels
{
    void (*mono) (FastEngineState&, double left, double unused) noexcept;
    void (*stereo) (FastEngineState&, double left, double right) noexcept;
    /** input and output hold one channel pointer (mono) or two (stereo); gains receives the
        network's gain readout of every frame. */
    using Block = void (*) (FastEngineState&, const double* const* input, double* const* output, double* gains,
                            int numFrames) noexcept;
    Block monoBlock, stereoBlock;
};

/** Runs on any processor the project builds for (SSE2 on x86-64, NEON on ARM64). */
extern const FastEngineKernels portableFastEngineKernels;

/** Needs AVX2 and FMA; defined in x86-64 builds only (ZOLQJR_HAVE_AVX2_KERNELS). */
extern const FastEngineKernels avx2FastEngineKernels;

/** Needs AVX-512 F, DQ and VL besides; x86-64 builds with ZOLQJR_HAVE_AVX512_KERNELS only. */
extern const FastEngineKernels avx512FastEngineKernels;
