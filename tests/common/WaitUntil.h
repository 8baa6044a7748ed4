#pragma once

#include <chrono>
#include <thread>

// Polls a condition until it holds, for tests that wait on another thread, a message loop or
// the X server. Returns false if it still does not hold after `patience`, which only a hung
// test reaches: a loaded machine is slow, not that slow.
template <typename Condition>
bool waitUntil (Condition&& condition, std::chrono::microseconds pollInterval = std::chrono::milliseconds (1),
                std::chrono::seconds patience = std::chrono::seconds (120))
{
    const auto giveUpAt = std::chrono::steady_clock::now() + patience;
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= giveUpAt)
            return false;
        std::this_thread::sleep_for (pollInterval);
    }
    return true;
}
