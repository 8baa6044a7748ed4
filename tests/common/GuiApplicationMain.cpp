// A GoogleTest main for tests that open windows and need JUCE's timers running: the program is
// a JUCE application, so the main thread runs JUCE's message loop with the full X11 set-up
// (thread support and X error handlers), and the tests run on a thread of their own, handing
// window work to the message thread through onMessageThread.

#include "tests/common/TempHome.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <thread>

namespace
{
class GuiTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "ZOLQjr tests"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        testThread = std::thread ([this] {
            const auto result = RUN_ALL_TESTS();
            juce::MessageManager::callAsync ([this, result] {
                setApplicationReturnValue (result);
                quit();
            });
        });
    }

    void shutdown() override { testThread.join(); }

    // The tests end the program when they are done, not a signal or the window manager.
    void systemRequestedQuit() override {}

private:
    std::thread testThread;
};
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Listing the tests needs no message loop (and under Wine a JUCE application that ends before
    // its loop has run never returns).
    if (::testing::GTEST_FLAG (list_tests))
        return RUN_ALL_TESTS();

    // Every processor and hosted instance reads the per-user settings file: give the whole run a
    // home of its own.
    const TempHome home;

    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return new GuiTestApplication(); };
#if JUCE_WINDOWS
    // JUCE's Windows build reads the command line from the system and has no main (argc, argv).
    return juce::JUCEApplicationBase::main();
#else
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
#endif
}
