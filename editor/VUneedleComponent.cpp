#include "VUneedleComponent.h"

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
    needlePath.applyTransform (juce::AffineTransform::translation (-barWidth / 2.0f, 0.0f));
}

void VUneedleComponent::paint (juce::Graphics& g)
{
    g.setColour (needleColour);

    const auto position = juce::jlimit (0.056f, 0.958f, needlePosition);
    const auto angle = position * 2.16f - 1.08f + juce::MathConstants<float>::pi;
    const auto pivot = (float) getWidth() / 2.0f;
    const auto cosine = std::cos (angle);
    const auto sine = std::sin (angle);

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Rotation about the origin, then a move to the pivot, which lies below the component.
    g.addTransform (juce::AffineTransform (cosine, -sine, pivot, sine, cosine, pivot));

    if (shadowImage.isValid())
    {
        const auto h = getHeight();
        g.drawImage (shadowImage, (int) ((double) h * -0.0525), 0, h / 10, h,
                     0, 0, shadowImage.getWidth(), shadowImage.getHeight());
    }

    g.fillPath (needlePath);
}

float meterToNeedle (double meterValue)
{
    auto y = meterValue < 0.216 ? 0.63 * meterValue + 0.083 : meterValue;

    if (y > 0.666667)
        y = 0.96 * y + 0.02666668;

    return (float) juce::jlimit (0.108, 0.94, y);
}
