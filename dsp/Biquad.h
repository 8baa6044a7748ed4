#pragma once

namespace
{
/** One direct-form-I step on any lane type, with the history x1, x2 (inputs) and y1, y2
    (outputs). Written without multiply-adds on purpose: in silence under flush-to-zero this
    form settles into a residue near the smallest normal number where a fused one would reach
    0, and the input saturator picks its curves by the sign of what follows, which shows at the
    next onset. */
template <typename V>
inline V directFormStep (V x, V b0, V b1, V b2, V a1, V a2, V& x1, V& x2, V& y1, V& y2) noexcept
{
    const V y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
}
} // namespace

/** Direct-form-I biquad. A design rewrites the six coefficients only; the state survives. */
struct Biquad
{
    double b0 = 0.0, b1 = 0.0, b2 = 0.0;
    /** The unnormalised denominator of the last design; processing does not use it. */
    double a0 = 0.0;
    double a1 = 0.0, a2 = 0.0;
    double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;

    /** frequencyConstant is 2 pi fc; divisor is 2 Q. */
    void designLowPass (double sampleRate, double frequencyConstant, double divisor) noexcept;

    /** Peaking filter four octaves wide. The linear gain of gainDb takes the place of its square
        root in the usual design, so the boost at the centre is twice gainDb. */
    void designPeaking (double sampleRate, double frequency, double gainDb) noexcept;

    double process (double x) noexcept { return directFormStep (x, b0, b1, b2, a1, a2, x1, x2, y1, y2); }

    bool isFinite() const noexcept;
};
