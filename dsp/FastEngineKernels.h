#pragma once

#include "dsp/FastEngineState.h"

/** One build of the fast engine's per-frame code for one instruction set. */
struct FastEngineKernels
{
    void (*mono) (FastEngineState&, double left, double unused) noexcept;
    void (*stereo) (FastEngineState&, double left, double right) noexcept;
};

/** Runs on any processor the project builds for (SSE2 on x86-64, NEON on ARM64). */
extern const FastEngineKernels portableFastEngineKernels;

/** Needs AVX2; defined in x86-64 builds only (ZOLQJR_HAVE_AVX2_KERNELS). */
extern const FastEngineKernels avx2FastEngineKernels;
