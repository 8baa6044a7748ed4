#pragma once

#include <juce_events/juce_events.h>

#include <optional>
#include <type_traits>

// Runs a function on JUCE's message thread and waits for its result, for tests whose body runs
// on another thread (tests/common/GuiApplicationMain.cpp).
template <typename Function>
auto onMessageThread (Function&& function)
{
    using Result = std::invoke_result_t<Function&>;
    juce::WaitableEvent done;

    if constexpr (std::is_void_v<Result>)
    {
        juce::MessageManager::callAsync ([&]
                                         {
                                             function();
                                             done.signal();
                                         });
        done.wait();
    }
    else
    {
        std::optional<Result> result;
        juce::MessageManager::callAsync ([&]
                                         {
                                             result.emplace (function());
                                             done.signal();
                                         });
        done.wait();
        return std::move (*result);
    }
}
