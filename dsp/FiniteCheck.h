/*
 * Checks doubles in order, stopping at the first NaN or infinity; an empty list passes.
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
