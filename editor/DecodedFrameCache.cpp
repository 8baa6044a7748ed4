/*
 * Holds the frames in a small vector in order of use, so a lookup is a linear search and the frame
 * to drop is the last one.
 */
#include "editor/DecodedFrameCache.h"

#include <algorithm>

DecodedFrameCache::DecodedFrameCache (int framesToKeep) : capacity ((size_t) std::max (1, framesToKeep))
{
    // One slot more than is kept, because get inserts before it drops.
    frames.reserve (capacity + 1);
}

juce::Image DecodedFrameCache::get (int frame, const std::function<juce::Image (int)>& decode)
{
    auto found = std::find_if (frames.begin(), frames.end(), [frame] (const auto& f) { return f.first == frame; });

    if (found == frames.end())
    {
        frames.insert (frames.begin(), { frame, decode (frame) });
        if (frames.size() > capacity)
            frames.pop_back();
    }
    else
    {
        // With 7, 4, 9 held, asking for 9 gives 9, 7, 4.
        std::rotate (frames.begin(), found, found + 1);
    }

    return frames.front().second;
}

int DecodedFrameCache::decodedCount() const
{
    return (int) frames.size();
}
