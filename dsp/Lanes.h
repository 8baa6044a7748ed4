#pragma once

// The arithmetic that the model's per-sample maths is written in, for any lane type: a plain
// double (the plain engine) or a vector of lanes (the fast engine's kernels, VectorMath.h).
// Internal linkage for the reason VectorMath.h gives: the kernels compile this code with their
// own instruction sets.

#if ZOLQJR_FAST_ENGINE
    #include "dsp/VectorMath.h"
#endif

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
/** Two results at once, as a part's arithmetic returns them. */
template <typename V>
struct LanePair
{
    V first, second;
};

/** a b + c: as written for doubles (the build never contracts it), fused in FMA kernels. */
inline double mulAdd (double a, double b, double c) noexcept
{
    return a * b + c;
}

inline double select (bool m, double a, double b) noexcept
{
    return m ? a : b;
}

/** x in every lane. */
template <typename V>
inline V splat (double x) noexcept
{
    if constexpr (std::is_same_v<V, double>)
        return x;
#if ZOLQJR_FAST_ENGINE
    else
        return broadcast<V> (x);
#endif
}

/** std::min (a, b), NaN handling included, and |x|, sqrt x. */
inline double lesser (double a, double b) noexcept
{
    return std::min (a, b);
}

inline double absolute (double x) noexcept
{
    return std::abs (x);
}

inline double squareRoot (double x) noexcept
{
    return std::sqrt (x);
}

/** std::clamp (v, lo, hi) for lo < hi. */
inline double clampLanes (double v, double lo, double hi) noexcept
{
    return std::clamp (v, lo, hi);
}

#if ZOLQJR_FAST_ENGINE
template <typename V>
inline V lesser (V a, V b) noexcept
{
    return stdMin (a, b);
}

template <typename V>
inline V absolute (V x) noexcept
{
    return abs (x);
}

template <typename V>
inline V squareRoot (V x) noexcept
{
    return sqrt (x);
}

template <typename V>
inline V clampLanes (V v, double lo, double hi) noexcept
{
    return stdClamp (v, lo, hi);
}
#endif
} // namespace
