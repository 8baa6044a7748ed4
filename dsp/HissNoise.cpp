/*
 * Derives the noise filter's coefficients from the rate that usableSampleRate returns, not the raw
 * argument.
 */
#include "dsp/HissNoise.h"

#include "dsp/ModelConstants.h"
#include "dsp/SampleRate.h"

void HissNoise::setup (double sampleRate) noexcept
{
    filter.setup (usableSampleRate (sampleRate), 0.0, Model::rc10kHz);
}
