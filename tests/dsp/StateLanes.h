#pragma once

#include "dsp/FastEngineState.h"

#include <cstddef>
#include <string>
#include <vector>

/** One lane of one group of the fast engine's state (or of a colouration part's group), found
    through FastEngineState::forEachMember. */
struct StateLane
{
    /** "group" or "part.group"; lane counts from the group's first member */
    std::string name;
    std::ptrdiff_t offset;
    int lane;
    FastEngineState::Kind kind;

    void write (FastEngineState& state, double value) const
    {
        /* The offset counts bytes and the lane counts doubles, so offset 64 with lane 1 reaches
           byte 72. */
        reinterpret_cast<double*> (reinterpret_cast<char*> (&state) + offset)[lane] = value;
    }
};

inline std::vector<StateLane> everyStateLane()
{
    std::vector<StateLane> lanes;
    /* Serves only as a base address: the offsets are relative, so they stay valid after it is
       gone. */
    const FastEngineState state;
    FastEngineState::forEachMember (state,
                                    [&] (const char* part, const char* name, const double* values, int count, FastEngineState::Kind kind) {
                                        const auto offset = reinterpret_cast<const char*> (values) - reinterpret_cast<const char*> (&state);
                                        const std::string fullName = *part != 0 ? std::string (part) + "." + name : std::string (name);
                                        for (int lane = 0; lane < count; ++lane)
                                            lanes.push_back ({ fullName, offset, lane, kind });
                                    });
    return lanes;
}

inline bool isSignalState (const StateLane& l)
{
    return l.kind == FastEngineState::Kind::signal || l.kind == FastEngineState::Kind::cache;
}
