#include "dsp/HissNoise.h"

#include "dsp/SampleRate.h"

void HissNoise::setup (double sampleRate) noexcept
{
    filter.setup (OnePoleFilter::smootherMode, usableSampleRate (sampleRate), 0.0, 1.5915494309189534e-05);
}
