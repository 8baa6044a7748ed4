/*
 * Fills the table once, during static initialisation, at 128 points from 1 to 1.9921875.
 */
#include "dsp/LogarithmTable.h"

#include <cmath>

namespace
{
LogarithmTable makeLogarithmTable() noexcept
{
    LogarithmTable table {};

    for (int i = 0; i < LogarithmTable::size; ++i)
    {
        // Without the cast, integer division would make c 1 for every i.
        const double c = 1.0 + i / static_cast<double> (LogarithmTable::size);
        table.inverse[i] = 1.0 / c;
        table.logarithm[i] = std::log (c);
    }

    return table;
}
} // namespace

const LogarithmTable logarithmTable = makeLogarithmTable();
