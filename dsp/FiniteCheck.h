/*
 * Reports whether a list or an array of doubles is free of NaN and infinity; no values at all
 * count as finite.
 */
#pragma once

#include <cmath>
#include <initializer_list>

inline bool allFinite (std::initializer_list<double> values) noexcept
{
    for (auto v : values)
        if (! std::isfinite (v))
            return false;

    return true;
}

inline bool allFinite (const double* values, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        if (! std::isfinite (values[i]))
            return false;

    return true;
}
