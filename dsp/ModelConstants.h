#pragma once

/** The compressor model's shared numbers, each written once. Numbers that belong to a single
    formula stay in it, where they read as the design. */
namespace Model
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;

/** ln 10 / 20 to 13 digits, as the model has it: decibels to a natural exponent. */
constexpr double dbToExponent = 0.1151292546497;
/** -20 / ln 10: the natural logarithm of a gain to decibels of reduction. */
constexpr double lnToReductionDb = -8.685889638065037;

/** 0.001 rounded to single precision; the times were tuned with it. */
constexpr double msToSeconds = 0.0010000000474974513;

/** A progressive time reaches its full-reduction value at this measured reduction (dB), and
    the share of that per dB. */
constexpr double fullReductionDb = 32.0;
constexpr double sharePerReductionDb = 0.03125;

/** One-pole corners as 1 / (2 pi fc) in seconds. */
constexpr double rc1Hz = 0.15915494309189535;
constexpr double rc5Hz = 0.03183098861837907;
constexpr double rc15Hz = 0.01061032953945969;
constexpr double rc30Hz = 0.005305164769729845;
constexpr double rc200Hz = 0.0007957747154594767;
constexpr double rc10kHz = 1.5915494309189534e-05;

/** A magnitude at or below this counts as silence where a gain is measured. */
constexpr double silence = 1e-9;

/** 10^(0.54/20), the gain behind the DC blocker. */
constexpr double outputScale = 1.0641430182243148;
} // namespace Model
