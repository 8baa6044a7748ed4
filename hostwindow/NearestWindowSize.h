#pragma once

#include "editor/Editor.h"

#include <cmath>
#include <iterator>
#include <limits>

/** The window size (one of Editor::windowSizes, in percent) whose width lies nearest to a
    host's width, where 100 % is standardWidth wide: a host's resize snaps to it. */
inline int nearestWindowSize (double standardWidth, double width)
{
    auto nearest = Editor::windowSizes[0];
    auto nearestDistance = std::numeric_limits<double>::max();
    for (const auto percent : Editor::windowSizes)
        if (const auto distance = std::abs (standardWidth * percent / 100.0 - width); distance < nearestDistance)
        {
            nearest = percent;
            nearestDistance = distance;
        }
    return nearest;
}
