#include "dsp/InputSaturator.h"
#include "dsp/MemberGroup.h"
#include "dsp/OutputSaturator.h"
#include "dsp/TransformerCore.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
/** A NaN in any member of either group of a part, set up and run for a while, makes the part
    report non-finite state: the check visits every member of its groups. */
template <typename Part, typename Setup>
void expectEveryMemberChecked (const char* name, Setup setup)
{
    Part running;
    setup (running);
    for (int i = 0; i < 480; ++i)
        running.process (0.25 * ((i % 48) < 24 ? 1.0 : -1.0));
    ASSERT_TRUE (running.isFinite()) << name;

    const auto damageEach = [&] (auto member) {
        for (int i = 0; i < membersIn<double, std::remove_reference_t<decltype (member (running))>>(); ++i)
        {
            Part damaged = running;
            membersOf<double> (member (damaged))[i] = std::numeric_limits<double>::quiet_NaN();
            EXPECT_FALSE (damaged.isFinite()) << name << ", member " << i;
        }
    };
    damageEach ([](Part & p) -> auto& { return p.design; });
    damageEach ([](Part & p) -> auto& { return p.signal; });
}
} // namespace

TEST (MemberGroup, EveryMemberOfAColourationPartIsChecked)
{
    expectEveryMemberChecked<InputSaturator> ("input saturator", [] (InputSaturator& p) { p.setup (48000.0, 0.5, 4.8); });
    expectEveryMemberChecked<OutputSaturator> ("output saturator", [] (OutputSaturator& p) { p.setup (48000.0, 0.21, 4.8); });
    expectEveryMemberChecked<TransformerCore> ("transformer core", [] (TransformerCore& p) { p.setup (48000.0, 0.5, 4.8); });
}
