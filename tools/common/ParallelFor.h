#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

// Runs work (0) ... work (count - 1) on all cores. Each index is independent (each measurement
// builds its own Processor), so the results do not depend on the order.
template <typename Work> void parallelFor (int count, Work&& work)
{
    std::atomic<int> next { 0 };
    const int numThreads = std::max (1, std::min (count, static_cast<int> (std::thread::hardware_concurrency())));
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back (
            [&] {
                for (int i = next++; i < count; i = next++)
                    work (i);
            });

    for (auto& thread : threads)
        thread.join();
}
