#pragma once

#include <cmath>

/** Rational tanh-like curve: odd, about 1.0043 x near 0, tending to +-1.008. */
inline double rationalCurve (double x) noexcept
{
    const double ax = std::abs (x);
    const double xx = x * x;
    const double num = ((0.821226666969744 * ax + 0.893229853513558) * xx + (2.45550750702956 * ax + 2.45550750702956)) * x;
    const double den = std::abs (0.814642734961073 * x * ax + x) * (xx + 2.44506634652299) + 2.44506634652299;
    return num / den;
}

/** x / sqrt (x^2 + 1): softer than the rational curve, used on the negative side of the saturators. */
inline double sqrtCurve (double x) noexcept
{
    return x / std::sqrt (x * x + 1.0);
}
