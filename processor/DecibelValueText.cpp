/*
 * Formats a gain as text; the length limit cuts the number, not the suffix.
 */
#include "processor/DecibelValueText.h"

juce::String decibelValueText (float value, int maximumLength)
{
    auto text = juce::String ((double) value, 1);

    if (maximumLength > 0)
        text = text.substring (0, maximumLength);

    return text + " dB";
}
