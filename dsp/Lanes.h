#pragma once

// The operations that the model's per-sample maths is written in, for any lane type: a plain
// double (the plain engine) or a vector of lanes (the fast engine's kernels, LaneVector.h),
// one name each in the namespace lanes. Internal linkage for the reason LaneVector.h gives:
// the kernels compile this code with their own instruction sets.

#if ZOLQJR_FAST_ENGINE
    #include "dsp/LaneVector.h"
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

namespace lanes
{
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

/** The same operations on one double as on lanes, with the same NaN rules. */
inline double magnitude (double x) noexcept
{
    return std::abs (x);
}

inline double squareRoot (double x) noexcept
{
    return std::sqrt (x);
}

/** The lesser of a and b; where either is NaN, a (the first), as std::min. */
inline double minOrFirst (double a, double b) noexcept
{
    return std::min (a, b);
}

/** v limited to [lo, hi] for lo < hi; a NaN v passes through, as std::clamp. */
inline double limit (double v, double lo, double hi) noexcept
{
    return std::clamp (v, lo, hi);
}
} // namespace lanes
} // namespace
