#pragma once

// The lane types of the fast engine's kernels and their primitive operations, on GCC/Clang
// vector types, in the namespace lanes (FastFunctions.h adds exp, log and the envelope steps).
// The same source compiles to SSE2 on any x86-64, to AVX2 in the kernel built for it, to NEON on
// ARM64 and to plain scalar code elsewhere. Everything here has internal linkage on purpose: each
// kernel translation unit is built with its own instruction set, and a shared inline copy picked
// by the linker could run AVX2 code on a processor without it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
    #include <immintrin.h>
#elif defined(__aarch64__)
    #include <arm_neon.h>
#endif

// Four-lane values are passed by value between these functions; all of them are inlined into a
// kernel, so no call with an ABI that depends on the instruction set remains.
#if defined(__clang__)
    #pragma clang diagnostic ignored "-Wpsabi"
#elif defined(__GNUC__)
    #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{
typedef double Double2 __attribute__ ((vector_size (16)));
typedef double Double4 __attribute__ ((vector_size (32)));
typedef double Double8 __attribute__ ((vector_size (64)));

template <typename V>
using MaskOf = decltype (V {} < V {});

template <typename V>
constexpr int lanesOf = static_cast<int> (sizeof (V) / sizeof (double));

namespace lanes
{
template <typename V>
inline V load (const double* p) noexcept
{
    V v;
    std::memcpy (&v, p, sizeof (V));
    return v;
}

template <typename V>
inline void store (double* p, V v) noexcept
{
    std::memcpy (p, &v, sizeof (V));
}

template <typename V>
inline V broadcast (double x) noexcept
{
    return V {} + x;
}

/** The two halves of a vector, and a vector from two halves. */
template <typename V>
inline auto lowHalf (V v) noexcept
{
    if constexpr (lanesOf<V> == 8)
        return __builtin_shufflevector (v, v, 0, 1, 2, 3);
    else
        return __builtin_shufflevector (v, v, 0, 1);
}

template <typename V>
inline auto highHalf (V v) noexcept
{
    if constexpr (lanesOf<V> == 8)
        return __builtin_shufflevector (v, v, 4, 5, 6, 7);
    else
        return __builtin_shufflevector (v, v, 2, 3);
}

template <typename H>
inline auto join (H low, H high) noexcept
{
    if constexpr (lanesOf<H> == 4)
        return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
    else
        return __builtin_shufflevector (low, high, 0, 1, 2, 3);
}

/** Whether the kernel's instruction set has registers of V's width. */
template <typename V>
constexpr bool isNative()
{
#if defined(__AVX512F__)
    return lanesOf<V> <= 8;
#elif defined(__AVX__)
    return lanesOf<V> <= 4;
#else
    return lanesOf<V> <= 2;
#endif
}

/** a b + c, fused where the kernel is built for FMA (one rounding, half the latency), else as
    written. The polynomial approximations and the steps on the stage network's feedback loops
    use it; the colouration does not, so it keeps the plain components' bits. */
template <typename V>
inline V mulAdd (V a, V b, V c) noexcept
{
#if defined(__FMA__)
    if constexpr (! isNative<V>())
        return join (mulAdd (lowHalf (a), lowHalf (b), lowHalf (c)), mulAdd (highHalf (a), highHalf (b), highHalf (c)));
    else if constexpr (lanesOf<V> == 2)
        return (V) _mm_fmadd_pd ((__m128d) a, (__m128d) b, (__m128d) c);
    else if constexpr (lanesOf<V> == 4)
        return (V) _mm256_fmadd_pd ((__m256d) a, (__m256d) b, (__m256d) c);
    #if defined(__AVX512F__)
    else
        return (V) _mm512_fmadd_pd ((__m512d) a, (__m512d) b, (__m512d) c);
    #endif
#else
    return a * b + c;
#endif
}

template <typename V>
inline V mulAdd (V a, V b, double c) noexcept
{
    return mulAdd (a, b, broadcast<V> (c));
}

template <typename V>
inline V mulAdd (V a, double b, double c) noexcept
{
    return mulAdd (a, broadcast<V> (b), broadcast<V> (c));
}

/** A mask with every lane set, or none. */
template <typename V>
inline MaskOf<V> allLanes (bool on) noexcept
{
    return MaskOf<V> {} - (on ? 1 : 0);
}

template <typename V>
inline V select (MaskOf<V> m, V a, V b) noexcept
{
    return m ? a : b;
}

/** a > b ? a : b and a < b ? a : b, lane by lane: where either is NaN, b (the second). Single
    instructions on x86 (maxpd and minpd are defined exactly so), where a chain of selects would
    take three. */
template <typename V>
inline V maxOrSecond (V a, V b) noexcept
{
#if defined(__SSE2__)
    if constexpr (! isNative<V>())
        return join (maxOrSecond (lowHalf (a), lowHalf (b)), maxOrSecond (highHalf (a), highHalf (b)));
    else if constexpr (lanesOf<V> == 2)
        return (V) _mm_max_pd ((__m128d) a, (__m128d) b);
    #if defined(__AVX__)
    else if constexpr (lanesOf<V> == 4)
        return (V) _mm256_max_pd ((__m256d) a, (__m256d) b);
    #endif
    #if defined(__AVX512F__)
    else
        return (V) _mm512_max_pd ((__m512d) a, (__m512d) b);
    #endif
#else
    return a > b ? a : b;
#endif
}

template <typename V>
inline V minOrSecond (V a, V b) noexcept
{
#if defined(__SSE2__)
    if constexpr (! isNative<V>())
        return join (minOrSecond (lowHalf (a), lowHalf (b)), minOrSecond (highHalf (a), highHalf (b)));
    else if constexpr (lanesOf<V> == 2)
        return (V) _mm_min_pd ((__m128d) a, (__m128d) b);
    #if defined(__AVX__)
    else if constexpr (lanesOf<V> == 4)
        return (V) _mm256_min_pd ((__m256d) a, (__m256d) b);
    #endif
    #if defined(__AVX512F__)
    else
        return (V) _mm512_min_pd ((__m512d) a, (__m512d) b);
    #endif
#else
    return a < b ? a : b;
#endif
}

/** b < a ? b : a, lane by lane, as std::min: where either is NaN, a (the first). */
template <typename V>
inline V minOrFirst (V a, V b) noexcept
{
    return b < a ? b : a;
}

/** v limited to [lo, hi] for lo < hi, as std::clamp: a NaN v passes through. */
template <typename V>
inline V limit (V v, double lo, double hi) noexcept
{
    return minOrSecond (broadcast<V> (hi), maxOrSecond (broadcast<V> (lo), v));
}

template <typename V>
inline V magnitude (V x) noexcept
{
    using M = MaskOf<V>;
    return (V) ((M) x & static_cast<std::int64_t> (0x7fffffffffffffffull));
}

template <typename V>
inline V squareRoot (V x) noexcept
{
#if defined(__SSE2__)
    if constexpr (! isNative<V>())
        return join (squareRoot (lowHalf (x)), squareRoot (highHalf (x)));
    else if constexpr (lanesOf<V> == 2)
        return (V) _mm_sqrt_pd ((__m128d) x);
    #if defined(__AVX__)
    else if constexpr (lanesOf<V> == 4)
        return (V) _mm256_sqrt_pd ((__m256d) x);
    #endif
    #if defined(__AVX512F__)
    else
        return (V) _mm512_sqrt_pd ((__m512d) x);
    #endif
#elif defined(__aarch64__)
    if constexpr (lanesOf<V> == 2)
        return (V) vsqrtq_f64 ((float64x2_t) x);
    else
        return join (squareRoot (lowHalf (x)), squareRoot (highHalf (x)));
#else
    V y;
    for (int lane = 0; lane < lanesOf<V>; ++lane)
        y[lane] = std::sqrt (x[lane]);
    return y;
#endif
}

/** Whether every lane of a comparison's result is true. */
template <typename M>
inline bool allOf (M m) noexcept
{
#if defined(__SSE2__)
    if constexpr (! isNative<M>())
        return allOf (lowHalf (m)) && allOf (highHalf (m));
    else if constexpr (lanesOf<M> == 2)
        return _mm_movemask_pd ((__m128d) m) == 0x3;
    #if defined(__AVX__)
    else if constexpr (lanesOf<M> == 4)
        return _mm256_movemask_pd ((__m256d) m) == 0xf;
    #endif
    #if defined(__AVX512F__)
    else
        return _mm512_movepi64_mask ((__m512i) m) == 0xff;
    #endif
#else
    bool all = true;
    for (int lane = 0; lane < lanesOf<M>; ++lane)
        all = all && m[lane] != 0;
    return all;
#endif
}
} // namespace lanes
} // namespace
