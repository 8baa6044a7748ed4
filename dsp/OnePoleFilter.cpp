/*
 * Designs the filter's coefficient and checks its values.
 */
#include "dsp/OnePoleFilter.h"

#include "dsp/FiniteCheck.h"

#include <cmath>

void OnePoleFilter::setup (double newSampleRate, double newAmount, double timeConstant) noexcept
{
    sampleRate = newSampleRate;
    amount = newAmount;
    coefficient = coefficientFor (sampleRate, timeConstant);
}

double OnePoleFilter::coefficientFor (double sampleRate, double timeConstant) noexcept
{
    // The + 1 keeps the angle below 1 for positive arguments, so the tangent stays finite, under
    // 1.56.
    return std::tan (1.0 / (sampleRate * timeConstant + 1.0));
}

bool OnePoleFilter::isFinite() const noexcept
{
    return allFinite ({ state, coefficient, amount });
}
