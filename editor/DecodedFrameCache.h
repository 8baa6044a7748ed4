#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <utility>
#include <vector>

// Decoded frames of a filmstrip stored one image per frame, decoded when first asked for;
// only the most recently asked-for frames stay decoded. Message thread only.
class DecodedFrameCache
{
public:
    explicit DecodedFrameCache (int framesToKeep);

    juce::Image get (int frame, const std::function<juce::Image (int)>& decode);

    int decodedCount() const;

private:
    // Most recently used first.
    std::vector<std::pair<int, juce::Image>> frames;
    size_t capacity;
};
