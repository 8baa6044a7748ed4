#pragma once

/** The TIME CONSTANTS positions. Their values are the model's timing codes. */
enum class Timing
{
    fast = 1,
    slow = 2,
    automatic = 5
};
