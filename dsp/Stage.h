#pragma once

/** The four gain stages of a channel: chains A-B and C-D. */
enum Stage
{
    stageA,
    stageB,
    stageC,
    stageD,
    numStages
};
