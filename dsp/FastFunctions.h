#pragma once

// The fast engine's own functions on lanes: e^x, ln x, softplus and the envelopes' steps, each
// tested against the system's function (tests/dsp/FastFunctionsTest.cpp). Internal linkage for
// the reason LaneVector.h gives.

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
template <std::size_t N, typename V, typename C>
inline V polynomialOf (V x, const C* c) noexcept
{
    constexpr std::size_t numPairs = (N + 1) / 2;
    V terms[numPairs];

    for (std::size_t i = 0; i < numPairs; ++i)
        terms[i] = 2 * i + 1 < N ? mulAdd (x, coefficient<V> (c[2 * i + 1]), coefficient<V> (c[2 * i]))
                                 : coefficient<V> (c[2 * i]);

    V power = x * x;
    for (std::size_t n = numPairs; n > 1; n = (n + 1) / 2)
    {
        for (std::size_t i = 0; i < (n + 1) / 2; ++i)
            terms[i] = 2 * i + 1 < n ? mulAdd (power, terms[2 * i + 1], terms[2 * i]) : terms[2 * i];

        power = power * power;
    }

    return terms[0];
}

/** The same over all of a series' coefficients (polynomialOf takes its first N). */
template <typename V, typename C, std::size_t N>
inline V polynomial (V x, const C (&c)[N]) noexcept
{
    return polynomialOf<N> (x, c);
}

/** 1 / k!, k = 0 ... 15: e^r's Taylor series, whose remainder for |r| <= ln 2 / 2 is below 1e-20. */
constexpr double exponentialSeries[16] = { 1.0, 1.0, 1.0 / 2.0, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0, 1.0 / 720.0,
                                           1.0 / 5040.0, 1.0 / 40320.0, 1.0 / 362880.0, 1.0 / 3628800.0,
                                           1.0 / 39916800.0, 1.0 / 479001600.0, 1.0 / 6227020800.0,
                                           1.0 / 87178291200.0, 1.0 / 1307674368000.0 };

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
constexpr double logarithmSeries[8] = { 1.0, -1.0 / 2.0, 1.0 / 3.0, -1.0 / 4.0,
                                        1.0 / 5.0, -1.0 / 6.0, 1.0 / 7.0, -1.0 / 8.0 };

/** The pieces of a natural logarithm, ln x = (e ln2High + ln c) + e ln2Low + r series: x = 2^e m,
    and with c = m cut to 7 bits after the point, r = (m - c) / c lies in [0, 1/128). m - c is
    exact; ln c and 1 / c come from a table, and ln (1 + r) / r from logarithmSeries, so no
    division lies on the way. */
template <typename V>
struct LogarithmParts
{
    V exponent, whole, r, series;
};

template <std::size_t seriesTerms, typename V>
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
    return { e, mulAdd (e, broadcast<V> (ln2High), tableLogarithm), r, polynomialOf<seriesTerms> (r, logarithmSeries) };
}

/** Natural logarithm of a positive normal x, to within about an ulp of its magnitude or of
    ln 2 where it is smaller. NaN passes through. Zero, negative, denormal and infinite inputs
    are the caller's to avoid. */
template <typename V>
inline V logarithm (V x) noexcept
{
    const auto p = logarithmParts<8> (x);
    const V low = mulAdd (p.r, p.series, p.exponent * ln2Low);
    return select<V> (x == x, p.whole + low, x);
}

/** scale ln x + offset, for x as log takes it, with the series' term added last: the rest is
    ready while the series runs, so this ends one multiply-add after it instead of three. The
    series runs to its seriesTerms-th term: with 4 (to r^3) ln x is off by less than
    (1/128)^5 / 5 = 5.8e-12, with 8 by an ulp or so. Any other x gives some finite or non-finite
    value, for callers that discard those lanes. */
template <std::size_t seriesTerms, typename V>
inline V scaledLog (V x, double scale, V offset) noexcept
{
    const auto p = logarithmParts<seriesTerms> (x);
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

/** timeStep's fits cover times of 5 samples and longer, u = 1 / samples up to 1/5. */
constexpr double timeStepFitLimit = 0.2;

/** The fits of timeStep's steps, u = 1 / the time in samples: 1 - e^-u = u q (u) for a release,
    1 - raisedCosine (e^-u) = u^2 h (u) for an attack, with q and h Chebyshev fits of degree 7 on
    [0, timeStepFitLimit] (fitted at 50 digits with mpmath, see tools/fit-time-steps.py), whose
    largest relative errors are 2.4e-16 and 3.8e-11. */
constexpr double releaseStepFit[8] = { 0.9999999999999998, -0.49999999999987277, 0.1666666666532952,
                                       -0.04166666613097325, 0.008333322783291637, -0.0013887758683607068,
                                       0.0001977397519345296, -2.2698302719863867e-05 };
constexpr double attackStepFit[8] = { 2.467401100187632, -2.4674010460106537, -0.590044478328734,
                                      3.442092831964001, -3.5214404301486075, 1.3679858835722924,
                                      0.7046415229782799, -0.9617575223795007 };

/** The step c = 1 - K by which an envelope moves towards its target, for a time of 1 / u samples
    (u >= 0, +inf for a time of 0): a release's 1 - e^-u, or where isAttack is set an attack's
    1 - raisedCosine (e^-u) = raisedCosine (1 - e^-u). Working on c rather than on K keeps its
    relative error that of the fit: K is within 1 / N of 1, so an error on K is N times larger on
    c, which is what the envelope integrates. For times of 5 samples and longer (the usual case)
    each is u or u^2 times one polynomial in u; fit holds each lane's coefficients
    (releaseStepFit or attackStepFit). Shorter times take the exponential itself. Each lane's
    result depends on its own u only. */
template <typename V, typename C>
inline V timeStep (V u, const C (&fit)[8], MaskOf<V> isAttack) noexcept
{
    const V fitted = select<V> (isAttack, u * u, u) * polynomial (u, fit);
    const auto withinFit = u <= timeStepFitLimit;

    if (allOf (withinFit))
        return fitted;

    const V release = 1.0 - exponential (-u);
    return select<V> (withinFit, fitted, select<V> (isAttack, raisedCosine (release), release));
}
} // namespace lanes
} // namespace
