#pragma once

#include <array>
#include <atomic>
#include <cstdint>

/** The user's edits in the window on their way to the host: written on the main thread, read
    where the host collects the plug-in's output events (process, or flush when not processing,
    which never run at the same time). A fixed ring without locks or allocation; an edit that
    finds it full is refused, so that a gesture is never left open by half of it going missing. */
class EditQueue
{
public:
    enum class Kind : uint8_t
    {
        gestureBegin,
        value,
        gestureEnd
    };

    struct Edit
    {
        Kind kind;
        uint32_t parameterIndex;
        double plainValue;
    };

    static constexpr uint32_t capacity = 1024;

    /** Main thread. False when the ring is full. */
    bool push (const Edit& edit) noexcept
    {
        const auto tail = writeIndex.load (std::memory_order_relaxed);
        if (tail - readIndex.load (std::memory_order_acquire) == capacity)
            return false;
        edits[tail % capacity] = edit;
        writeIndex.store (tail + 1, std::memory_order_release);
        return true;
    }

    /** Gives each waiting edit to take, in order, until take returns false (the host's list is
        full); the edit it refused stays for the next time. */
    template <typename Take>
    void drain (Take&& take) noexcept
    {
        auto head = readIndex.load (std::memory_order_relaxed);
        const auto tail = writeIndex.load (std::memory_order_acquire);
        for (; head != tail; ++head)
            if (! take (edits[head % capacity]))
                break;
        readIndex.store (head, std::memory_order_release);
    }

    bool empty() const noexcept
    {
        return readIndex.load (std::memory_order_acquire) == writeIndex.load (std::memory_order_acquire);
    }

private:
    std::array<Edit, capacity> edits {};
    std::atomic<uint32_t> writeIndex { 0 }, readIndex { 0 };
};
