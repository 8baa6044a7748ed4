/*
 * The bitmap is chosen again at each paint, to suit the context being drawn into.
 */
#include "editor/ArtworkImageComponent.h"

#include "editor/Artwork.h"

ArtworkImageComponent::ArtworkImageComponent() = default;

void ArtworkImageComponent::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImage (Artwork::forDrawing (g, getImage()), getLocalBounds().toFloat(), getImagePlacement());
}
