#pragma once

#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86)
    #include <xmmintrin.h>
#endif

/** While an object lives, the processor flushes denormal results and inputs to zero (x86: FTZ
    and DAZ; ARM64: FZ), as every host buffer of the plug-in is processed; the previous mode
    comes back afterwards. The engine's output depends on it, so every format sets the same. */
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86)
        previous = _mm_getcsr();
        _mm_setcsr (previous | 0x8040u);
#elif defined(__aarch64__)
        asm volatile("mrs %0, fpcr"
                     : "=r"(previous));
        asm volatile("msr fpcr, %0"
                     :
                     : "r"(previous | (1ull << 24)));
#endif
    }

    ~ScopedFlushDenormals()
    {
#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86)
        _mm_setcsr (previous);
#elif defined(__aarch64__)
        asm volatile("msr fpcr, %0"
                     :
                     : "r"(previous));
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if defined(__aarch64__)
    unsigned long long previous = 0;
#else
    unsigned int previous = 0;
#endif
};
