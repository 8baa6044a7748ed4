#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <optional>
#include <type_traits>

// Runs a function on JUCE's message thread and waits for its result, for tests whose body runs
// on another thread (tests/common/GuiApplicationMain.cpp). The event and the result are shared
// with the message thread's call, so neither dies while the other side still touches it: the
// signalling thread may still be leaving signal() when the waiting one has already returned.
template <typename Function>
auto onMessageThread (Function&& function)
{
    using Result = std::invoke_result_t<Function&>;
    auto done = std::make_shared<juce::WaitableEvent>();

    if constexpr (std::is_void_v<Result>)
    {
        juce::MessageManager::callAsync ([&function, done] {
            function();
            done->signal();
        });
        done->wait();
    }
    else
    {
        auto result = std::make_shared<std::optional<Result>>();
        juce::MessageManager::callAsync ([&function, done, result] {
            result->emplace (function());
            done->signal();
        });
        done->wait();
        return std::move (**result);
    }
}
