#pragma once

/** One-pole low-pass with a tangent-warped coefficient; its state also serves as a smoother,
    a high-pass (input minus state) and the two shelves. */
struct OnePoleFilter
{
    double sampleRate = 0.0;
    double state = 0.0;
    double coefficient = 0.0;
    double amount = 0.0;

    /** timeConstant is 1 / (2 pi fc) in seconds. Rewrites the coefficients only; the state survives. */
    void setup (double newSampleRate, double newAmount, double timeConstant) noexcept;

    /** Moves the state towards x and returns it (smoother or low-pass output). */
    double lowPass (double x) noexcept { return state += (x - state) * coefficient; }
    double highPass (double x) noexcept { return x - lowPass (x); }
    double lowShelf (double x) noexcept { return x + amount * lowPass (x); }
    double highShelf (double x) noexcept { return x + amount * (x - lowPass (x)); }

    bool isFinite() const noexcept;
};
