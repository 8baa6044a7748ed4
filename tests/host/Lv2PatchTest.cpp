#include "tests/host/LilvHostedPlugin.h"

#include <gtest/gtest.h>

// What an LV2 host that reads its values from the plug-in (Ardour, jalv) learns from the
// built bundle: patch:Set messages on the plug-in's output port.
namespace
{
using Values = std::map<std::string, float>;

const Values defaults = { { "Compress", 0.0f }, { "Makeup", 0.0f }, { "Timing", 1.0f }, { "VuMode", 0.0f }, { "Bypass", 0.0f } };

class Lv2PatchTest : public ::testing::Test
{
protected:
    // The plug-in's first run reports every value; most cases start after it.
    static void startQuiet (LilvHostedPlugin& plugin)
    {
        ASSERT_TRUE (plugin.isValid());
        plugin.run();
        ASSERT_EQ (plugin.run(), Values {}) << "an unchanged plug-in reports nothing";
    }

    LilvBundle bundle;
};
}

TEST_F (Lv2PatchTest, FirstRunReportsEveryValueIncludingDefaults)
{
    LilvHostedPlugin plugin (bundle);
    ASSERT_TRUE (plugin.isValid());
    EXPECT_EQ (plugin.run(), defaults);
}

TEST_F (Lv2PatchTest, PatchGetIsAnsweredForAllPropertiesOrForOne)
{
    LilvHostedPlugin plugin (bundle);
    startQuiet (plugin);

    plugin.sendSet ("Compress", 24.0f);
    plugin.sendSet ("Timing", 2.0f);
    EXPECT_EQ (plugin.run(), Values {}) << "the host's own values are not sent back";

    plugin.sendGet ("Timing");
    EXPECT_EQ (plugin.run(), (Values { { "Timing", 2.0f } }));

    plugin.sendGet();
    auto expected = defaults;
    expected["Compress"] = 24.0f;
    expected["Timing"] = 2.0f;
    EXPECT_EQ (plugin.run(), expected);
    EXPECT_EQ (plugin.run(), Values {}) << "one answer per request";
}

TEST_F (Lv2PatchTest, RestoredStateIsReportedInFull)
{
    // Timing and Bypass keep their defaults, so a restore does not change them: they must be
    // reported all the same.
    const Values saved = { { "Compress", 30.0f }, { "Makeup", -6.0f }, { "Timing", 1.0f }, { "VuMode", 1.0f }, { "Bypass", 0.0f } };

    LilvHostedPlugin source (bundle);
    startQuiet (source);
    for (const auto& [parameter, value] : saved)
        source.sendSet (parameter, value);
    source.run();
    auto* state = source.saveState();
    ASSERT_NE (state, nullptr);

    LilvHostedPlugin restored (bundle);
    startQuiet (restored);
    restored.restoreState (*state);
    lilv_state_free (state);
    EXPECT_EQ (restored.run(), saved);
}

TEST_F (Lv2PatchTest, BypassStaysWhereTheHostSetItWhileTheEnabledPortIsOn)
{
    // The enabled port is the host's own switch; it must not override "Bypass".
    LilvHostedPlugin plugin (bundle);
    startQuiet (plugin);
    plugin.setControl ("enabled", 1.0f);

    plugin.sendSet ("Bypass", 1.0f);
    EXPECT_EQ (plugin.run(), Values {});
    plugin.run();
    plugin.sendGet ("Bypass");
    EXPECT_EQ (plugin.run(), (Values { { "Bypass", 1.0f } }));
}
