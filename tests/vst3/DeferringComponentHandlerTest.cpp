#include "tests/common/ComponentTestSupport.h"
#include "vst3/DeferringComponentHandler.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Steinberg;

namespace
{
// The host's handler: what reached it, and on which thread the restarts came.
class HostHandler final : public Vst::IComponentHandler
{
public:
    int32 restarts = 0;
    std::thread::id restartThread;
    int edits = 0;

    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return ++references; }
    uint32 PLUGIN_API release() override { return --references; }

    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return ++edits, kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return ++edits, kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return ++edits, kResultOk; }
    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        restarts |= flags;
        restartThread = std::this_thread::get_id();
        return kResultOk;
    }

    uint32 references = 1;
};
}

// Each test runs on the message thread (tests/host/HostTestMain.cpp starts JUCE on it), as the
// host's thread is once the host has lent the plug-in its run loop.
TEST (DeferringComponentHandler, RestartsAskedForDuringALoadReachTheHostFromItsMessageLoopAfterIt)
{
    HostHandler host;
    auto handler = owned (new DeferringComponentHandler (host));

    handler->beginStateLoad();
    handler->restartComponent (Vst::kParamValuesChanged);
    handler->restartComponent (Vst::kLatencyChanged);
    handler->endStateLoad();
    EXPECT_EQ (host.restarts, 0);

    deliverMessages();
    EXPECT_EQ (host.restarts, Vst::kParamValuesChanged | Vst::kLatencyChanged);
    EXPECT_EQ (host.restartThread, std::this_thread::get_id());
}

TEST (DeferringComponentHandler, EditsAndRestartsOutsideALoadGoStraightToTheHost)
{
    HostHandler host;
    auto handler = owned (new DeferringComponentHandler (host));

    handler->beginEdit (1);
    handler->performEdit (1, 0.5);
    handler->endEdit (1);
    handler->restartComponent (Vst::kParamValuesChanged);

    EXPECT_EQ (host.edits, 3);
    EXPECT_EQ (host.restarts, Vst::kParamValuesChanged);
}

TEST (DeferringComponentHandler, NothingReachesAHostThatHasLetGo)
{
    HostHandler host;
    auto handler = owned (new DeferringComponentHandler (host));

    handler->beginStateLoad();
    handler->restartComponent (Vst::kParamValuesChanged);
    handler->endStateLoad();
    handler->detach();
    handler->restartComponent (Vst::kParamValuesChanged);
    handler->performEdit (1, 0.5);
    deliverMessages();

    EXPECT_EQ (host.restarts, 0);
    EXPECT_EQ (host.edits, 0);
    EXPECT_EQ (host.references, 1u);
}

// A load on a thread that is not JUCE's message thread leaves no way back to the host's
// thread: the restart is dropped rather than sent from another thread.
TEST (DeferringComponentHandler, ALoadOffTheMessageThreadSendsNoRestartFromAnotherThread)
{
    HostHandler host;
    auto handler = owned (new DeferringComponentHandler (host));

    std::thread hostThread ([&] {
        handler->beginStateLoad();
        handler->restartComponent (Vst::kParamValuesChanged);
        handler->endStateLoad();
    });
    hostThread.join();
    deliverMessages();

    EXPECT_EQ (host.restarts, 0);
}
