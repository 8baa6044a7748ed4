#pragma once

// The fast engine's own functions on lanes: e^x, ln x, softplus and the time curves, each
// tested against the system's function (tests/dsp/FastFunctionsTest.cpp). Internal linkage for the
// reason LaneVector.h gives.

#include "dsp/LaneVector.h"
#include "dsp/LogarithmTable.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace
{
namespace lanes
{
// 1.5 * 2^52: adding it rounds to an integer, which the low bits of the sum then hold.
constexpr double roundingShifter = 6755399441055744.0;

/** ln 2 in two parts (Cody and Waite): the high part times any exponent up to 2^11 is exact. */
constexpr double ln2High = 6.93147180369123816490e-01, ln2Low = 1.90821492927058770002e-10;

/** Every coefficient vector of an Estrin evaluation: a double (the same in every lane) or V. */
template <typename V, typename C>
inline V coefficient (C c) noexcept
{
    if constexpr (std::is_same_v<C, double>)
        return broadcast<V> (c);
    else
        return c;
}

/** c[0] + c[1] x + ... + c[N - 1] x^(N - 1) in Estrin's scheme: pairs first, then pairs of pairs
    with x^2, x^4, ... , so the dependent chain grows with log2 N instead of N. */
template <typename V, typename C, std::size_t N>
inline V polynomial (V x, const C (&c)[N]) noexcept
{
    constexpr std::size_t numPairs = (N + 1) / 2;
    V terms[numPairs];

    for (std::size_t i = 0; i < numPairs; ++i)
        terms[i] = 2 * i + 1 < N ? mulAdd (x, coefficient<V> (c[2 * i + 1]), coefficient<V> (c[2 * i])) : coefficient<V> (c[2 * i]);

    V power = x * x;
    for (std::size_t n = numPairs; n > 1; n = (n + 1) / 2)
    {
        for (std::size_t i = 0; i < (n + 1) / 2; ++i)
            terms[i] = 2 * i + 1 < n ? mulAdd (power, terms[2 * i + 1], terms[2 * i]) : terms[2 * i];

        power = power * power;
    }

    return terms[0];
}

/** 1 / k!, k = 0 ... 15: e^r's Taylor series, whose remainder for |r| <= ln 2 / 2 is below 1e-20. */
constexpr double exponentialSeries[16] = { 1.0, 1.0, 1.0 / 2.0, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0, 1.0 / 720.0,
                                           1.0 / 5040.0, 1.0 / 40320.0, 1.0 / 362880.0, 1.0 / 3628800.0,
                                           1.0 / 39916800.0, 1.0 / 479001600.0, 1.0 / 6227020800.0,
                                           1.0 / 87178291200.0, 1.0 / 1307674368000.0 };

/** ln 2 / 2: the reduced argument's bound, within which the series needs no reduction. */
constexpr double reducedExponentLimit = 0.34657359027997264;

/** e^x to within an ulp or so: x = k ln 2 + r with |r| <= ln 2 / 2 (Cody and Waite's two-part
    ln 2), e^r from its Taylor series, which needs no division, then scaled by 2^k. NaN passes
    through, below -708 the result is 0 and above 709 it is e^709. */
template <typename V>
inline V exponential (V x) noexcept
{
    using M = MaskOf<V>;
    const V c = maxOrSecond (broadcast<V> (-708.0), minOrSecond (broadcast<V> (709.0), x));

    const V shifted = mulAdd (c, 1.44269504088896338700, roundingShifter);
    const V kd = shifted - roundingShifter;
    const M k = (M) shifted - (M) broadcast<V> (roundingShifter);
    const V r = mulAdd (kd, broadcast<V> (-ln2Low), mulAdd (kd, broadcast<V> (-ln2High), c));

    const V scale = (V) ((k + 1023) << 52);
    return select<V> (x < -708.0, V {}, polynomial (r, exponentialSeries) * scale);
}

/** ln (1 + r) / r = 1 - r/2 + r^2/3 - ... - r^7/8: for r below 1/128 the remainder is below 1e-20. */
constexpr double logarithmSeries[8] = { 1.0, -1.0 / 2.0, 1.0 / 3.0, -1.0 / 4.0, 1.0 / 5.0, -1.0 / 6.0, 1.0 / 7.0, -1.0 / 8.0 };

/** The pieces of a natural logarithm, ln x = (e ln2High + ln c) + e ln2Low + r series: x = 2^e m,
    and with c = m cut to 7 bits after the point, r = (m - c) / c lies in [0, 1/128). m - c is
    exact; ln c and 1 / c come from a table, and ln (1 + r) / r from logarithmSeries, so no
    division lies on the way. */
template <typename V>
struct LogarithmParts
{
    V exponent, whole, r, series;
};

template <typename V>
inline LogarithmParts<V> logarithmParts (V x) noexcept
{
    using M = MaskOf<V>;
    const M bits = (M) x;
    const M index = (bits >> 45) & (LogarithmTable::size - 1);
    const V m = (V) ((bits & 0x000fffffffffffffll) | 0x3ff0000000000000ll);
    const V c = (V) ((bits & 0x000fe00000000000ll) | 0x3ff0000000000000ll);
    const V e = (V) (((bits >> 52) - 1023) + (M) broadcast<V> (roundingShifter)) - roundingShifter;

    V inverse, tableLogarithm;
    for (int lane = 0; lane < lanesOf<V>; ++lane)
    {
        inverse[lane] = logarithmTable.inverse[index[lane]];
        tableLogarithm[lane] = logarithmTable.logarithm[index[lane]];
    }

    const V r = (m - c) * inverse;
    return { e, mulAdd (e, broadcast<V> (ln2High), tableLogarithm), r, polynomial (r, logarithmSeries) };
}

/** Natural logarithm of a positive normal x, to within about an ulp of its magnitude or of
    ln 2 where it is smaller. NaN passes through. Zero, negative, denormal and infinite inputs
    are the caller's to avoid. */
template <typename V>
inline V logarithm (V x) noexcept
{
    const auto p = logarithmParts (x);
    const V low = mulAdd (p.r, p.series, p.exponent * ln2Low);
    return select<V> (x == x, p.whole + low, x);
}

/** scale ln x + offset, for x as log takes it, with the series' term added last: the rest is
    ready while the series runs, so this ends one multiply-add after it instead of three. Any
    other x gives some finite or non-finite value, for callers that discard those lanes. */
template <typename V>
inline V scaledLog (V x, double scale, V offset) noexcept
{
    const auto p = logarithmParts (x);
    const V rest = mulAdd (p.whole, broadcast<V> (scale), mulAdd (p.exponent, broadcast<V> (ln2Low * scale), offset));
    return mulAdd (p.r * scale, p.series, rest);
}

/** ln (e^x + 1) for any x: the plain engine's softplus; decay receives e^-min (x, 40), or 0
    where every lane is beyond 40 (the callers add decay / x to ln x, and beyond 40 that term
    lies below half an ulp of the sum either way).
    Beyond 40 the sum rounds to e^x and the result equals x to double precision. From 8 on the
    result is x + ln (1 + e^-x) with the logarithm's series to the fourth power (e^-x is below
    3.4e-4, so the remainder is below 1e-18), which skips the logarithm and shortens the
    feedback through the cells by about forty cycles; below 8, ln (e^x + 1) itself. Each lane's
    result depends on its own x only, whichever lanes share its vector, so a block renders the
    same bits as single frames. The cap at 40 keeps the series' powers of e^-x clear of
    subnormal numbers, which cost the processor a slow assist each. */
template <typename V>
inline V softplus (V x, V& decay) noexcept
{
    if (allOf (x > 40.0))
    {
        decay = V {};
        return x;
    }

    const V smallDecay = exponential (-minOrSecond (x, broadcast<V> (40.0)));
    const V y2 = smallDecay * smallDecay;
    const V series = mulAdd (y2, mulAdd (smallDecay, -1.0 / 4.0, 1.0 / 3.0), mulAdd (smallDecay, -1.0 / 2.0, 1.0));
    const V fromSeries = mulAdd (smallDecay, series, x);
    const auto usesSeries = x >= 8.0;

    if (allOf (usesSeries))
    {
        decay = smallDecay;
        return fromSeries;
    }

    const auto large = x > 40.0;
    const V e = exponential (select<V> (large, broadcast<V> (40.0), x));
    decay = select<V> (usesSeries, smallDecay, 1.0 / e);
    return select<V> (usesSeries, fromSeries, logarithm (e + 1.0));
}

/** sin u / u = 1 - u^2 / 3! + ... + u^20 / 21!, as a polynomial in u^2: exact to double
    precision on [0, pi / 2]. */
constexpr double sineSeries[11] = { 1.0, -1.0 / 6.0, 1.0 / 120.0, -1.0 / 5040.0, 1.0 / 362880.0, -1.0 / 39916800.0,
                                    1.0 / 6227020800.0, -1.0 / 1307674368000.0, 1.0 / 355687428096000.0,
                                    -1.0 / 121645100408832000.0, 1.0 / 51090942171709440000.0 };

/** (1 - cos (pi a)) / 2 for a in [0, 1], computed as sin^2 (pi a / 2): the same value. */
template <typename V>
inline V raisedCosine (V a) noexcept
{
    const V u = a * 1.5707963267948966;
    const V sine = u * polynomial (u * u, sineSeries);
    return sine * sine;
}

/** raisedCosine (e^x) = sin^2 (pi e^x / 2) for x in [-ln 2 / 2, 0]: a Chebyshev fit of degree 15
    whose error lies below 1e-18 before rounding (fitted at 50 digits with mpmath, see
    tools/fit-raised-cosine.py). */
constexpr double raisedCosineOfExponentialFit[16] = {
    1.0, -1.2587775962642886e-15, -2.4674011002726486, -2.4674011003023746, 0.5900387531820667, 3.441861803915007,
    3.5168351383732794, 1.3176673727046604, -1.0145406439316227, -1.9960070199450886, -1.604521190544977,
    -0.6577773459641963, 0.08076183447296588, 0.3285346504957825, 0.22689284692595643, 0.06395629072793935
};

/** A time constant's coefficient e^x of x = -1 / samples, or where isWeight is set an attack's
    weight raisedCosine (e^x). For times of 1 / (ln 2 / 2), about 2.9 samples, and longer (the
    usual case) each is one polynomial in x, with no range reduction in the way; fit holds the
    coefficients of each lane's polynomial (exponentialSeries or raisedCosineOfExponentialFit).
    Shorter times take the exponential itself. Each lane's result depends on its own x only. */
template <typename V, typename C>
inline V timeCurve (V x, const C (&fit)[16], MaskOf<V> isWeight) noexcept
{
    const V fitted = polynomial (x, fit);
    const auto withinFit = x >= -reducedExponentLimit;

    if (allOf (withinFit))
        return fitted;

    const V exact = exponential (x);
    return select<V> (withinFit, fitted, select<V> (isWeight, raisedCosine (exact), exact));
}
} // namespace lanes
} // namespace
