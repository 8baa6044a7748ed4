#pragma once

/** 1 / c and ln c for c = 1 + i / 128, the points the fast engine's logarithm reduces its
    argument to (FastFunctions.h). */
struct LogarithmTable
{
    static constexpr int size = 128;
    double inverse[size];
    double logarithm[size];
};

/** Filled before main (or when the plug-in is loaded) by portable code: the kernel translation
    units built for AVX2 or AVX-512 must hold nothing that runs before the processor check, such
    as a table's initialiser. */
extern const LogarithmTable logarithmTable;
