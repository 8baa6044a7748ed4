#pragma once

#include "dsp/Lanes.h"

namespace
{
/** The one-pole update on any lane type: moves state towards x and returns it. */
template <typename V>
inline V onePoleLowPass (V& state, V x, V coefficient) noexcept
{
    state = lanes::mulAdd (x - state, coefficient, state);
    return state;
}

/** The outputs the model takes from the one-pole update, always with the updated state. */
template <typename V>
inline V onePoleHighPass (V& state, V x, V coefficient) noexcept
{
    return x - onePoleLowPass (state, x, coefficient);
}

template <typename V>
inline V onePoleLowShelf (V& state, V x, V coefficient, V amount) noexcept
{
    return lanes::mulAdd (amount, onePoleLowPass (state, x, coefficient), x);
}

template <typename V>
inline V onePoleHighShelf (V& state, V x, V coefficient, V amount) noexcept
{
    return lanes::mulAdd (amount, x - onePoleLowPass (state, x, coefficient), x);
}
} // namespace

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

    /** The coefficient for a time constant 1 / (2 pi fc) in seconds. */
    static double coefficientFor (double sampleRate, double timeConstant) noexcept;

    double lowPass (double x) noexcept { return onePoleLowPass (state, x, coefficient); }
    double highPass (double x) noexcept { return onePoleHighPass (state, x, coefficient); }
    double lowShelf (double x) noexcept { return onePoleLowShelf (state, x, coefficient, amount); }
    double highShelf (double x) noexcept { return onePoleHighShelf (state, x, coefficient, amount); }

    bool isFinite() const noexcept;
};
