#pragma once

#include "dsp/Lanes.h"

namespace
{
/** The rational tanh-like curve as its numerator and denominator: odd, about 1.0043 x near 0,
    tending to +-1.008. */
template <typename V>
inline LanePair<V> rationalCurveParts (V x) noexcept
{
    const V ax = lanes::magnitude (x);
    const V xx = x * x;
    const V num = lanes::mulAdd (
                      lanes::mulAdd (ax, lanes::splat<V> (0.821226666969744), lanes::splat<V> (0.893229853513558)), xx,
                      lanes::mulAdd (ax, lanes::splat<V> (2.45550750702956), lanes::splat<V> (2.45550750702956)))
                  * x;
    const V den = lanes::mulAdd (lanes::magnitude (lanes::mulAdd (0.814642734961073 * x, ax, x)),
                                 xx + 2.44506634652299,
                                 lanes::splat<V> (2.44506634652299));
    return { num, den };
}

template <typename V>
inline V rationalCurve (V x) noexcept
{
    const auto q = rationalCurveParts (x);
    return q.first / q.second;
}

/** x / sqrt (x^2 + 1): softer than the rational curve, used on the negative side of the saturators. */
template <typename V>
inline V sqrtCurve (V x) noexcept
{
    return x / lanes::squareRoot (lanes::mulAdd (x, x, lanes::splat<V> (1.0)));
}

/** A saturator's curve on one double, as the model states it: rationalCurve (r) where the
    input is positive, else sqrtCurve (soft), each a quotient of its own. */
inline double sidedCurve (bool positive, double r, double soft) noexcept
{
    return positive ? rationalCurve (r) : sqrtCurve (soft);
}
} // namespace
