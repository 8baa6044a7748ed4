/*
 * Draws a meter needle by rotating a prepared bar, and its shadow image if there is one, about a
 * pivot. paint() uses the path as rebuildNeedlePath() last left it, so that must run again when
 * the size or needleWidth changes. meterToNeedle() separately bends a meter value into needle
 * travel.
 */
#include "editor/VUneedleComponent.h"

#include <cmath>

VUneedleComponent::VUneedleComponent (const juce::String& name)
    : juce::Component (name)
{
}

VUneedleComponent::~VUneedleComponent() = default;

void VUneedleComponent::rebuildNeedlePath()
{
    const auto barWidth = (float) getWidth() * needleWidth * 0.5f;

    needlePath.clear();
    needlePath.addRectangle (0.0f, 0.0f, barWidth, (float) getHeight());
    // Centres the bar on x = 0, because paint() rotates about the origin.
    needlePath.applyTransform (juce::AffineTransform::translation (-barWidth / 2.0f, 0.0f));
}

void VUneedleComponent::paint (juce::Graphics& g)
{
    g.setColour (needleColour);

    namespace scale = Layout::needle;
    const auto position = juce::jlimit ((float) scale::drawnLeftStop, (float) scale::drawnRightStop, needlePosition);
    const auto swing = (float) scale::swing;
    // Position 0.5 gives exactly pi, a half turn that points the downward bar straight up.
    const auto angle = position * swing - swing / 2.0f + juce::MathConstants<float>::pi;
    const auto pivot = (float) getWidth() / 2.0f;
    const auto cosine = std::cos (angle);
    const auto sine = std::sin (angle);

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Rotation about the origin, then a move to the pivot, which lies below the component.
    g.addTransform (juce::AffineTransform (cosine, -sine, pivot, sine, cosine, pivot));

    if (shadowImage.isValid())
    {
        const auto h = getHeight();
        g.drawImage (shadowImage, (int) ((double) h * Layout::needle::shadowOffset), 0, h / 10, h,
                     0, 0, shadowImage.getWidth(), shadowImage.getHeight());
    }

    g.fillPath (needlePath);
}

float meterToNeedle (double meterValue)
{
    namespace scale = Layout::needle;
    auto y = meterValue < scale::lowKnee ? scale::lowSlope * meterValue + scale::lowOffset : meterValue;

    // Tests the value already bent by the low knee, not the raw meter value.
    if (y > scale::highKnee)
        y = scale::highSlope * y + scale::highOffset;

    return (float) juce::jlimit (scale::leftStop, scale::rightStop, y);
}
