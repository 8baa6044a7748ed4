/*
 * Checks the metadata of the built bundle by querying the graph that lilv loaded, without running
 * the plug-in. The tests cover the plug-in's type, licence and maintainer, then the ranges and
 * units of its parameters, then their named choices. Each test gets a fresh fixture and so loads
 * the bundle anew. Nodes returned by lilv_world_get belong to the test, which frees them, while
 * those from lv2World.uri() belong to the bundle and must not be freed here.
 */
#include "tests/host/LilvBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

// The built bundle's description as lilv reads it, with the rules of the LV2 lint checks that
// other hosts and validators apply.
namespace
{
constexpr const char* lv2 = "http://lv2plug.in/ns/lv2core#";
constexpr const char* doap = "http://usefulinc.com/ns/doap#";

// The expected choices of one parameter, listed by ascending value because the test sorts what it
// finds that way.
struct ScalePointCase
{
    const char* parameter;
    std::vector<std::pair<std::string, float>> labelledValues;
};

// Turns a missing node into an empty string, so that a comparison reports a mismatch, or confirms
// the absence where an empty string is expected.
std::string text (const LilvNode* node)
{
    return node != nullptr ? lilv_node_as_string (node) : "";
}

class Lv2DescriptionTest : public ::testing::Test
{
protected:
    const LilvNode* node (const std::string& prefix, const char* name) { return lv2World.uri (prefix + name); }

    // Returns null when the graph has no match; otherwise the caller frees the result.
    LilvNode* get (const std::string& subject, const std::string& prefix, const char* predicate)
    {
        return lilv_world_get (lv2World.world(), lv2World.uri (subject), node (prefix, predicate), nullptr);
    }

    LilvBundle lv2World;
};
}

TEST_F (Lv2DescriptionTest, PluginIsACompressorWithLicenceAndMaintainer)
{
    ASSERT_NE (lv2World.plugin(), nullptr);
    EXPECT_TRUE (lilv_plugin_verify (lv2World.plugin()));

    auto* world = lv2World.world();
    const auto* plugin = lv2World.uri (ZOLQJR_LV2_URI);
    const auto* type = lv2World.uri ("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    EXPECT_TRUE (lilv_world_ask (world, plugin, type, node (lv2, "CompressorPlugin")));
    EXPECT_TRUE (lilv_world_ask (world, plugin, node (doap, "license"),
                                 lv2World.uri ("https://spdx.org/licenses/GPL-3.0-or-later")));

    auto* maintainer = get (ZOLQJR_LV2_URI, doap, "maintainer");
    ASSERT_NE (maintainer, nullptr);
    // The maintainer's own node serves as the subject, since get() takes the text of a URI and
    // this node need not have one.
    auto* name = lilv_world_get (world, maintainer, lv2World.uri ("http://xmlns.com/foaf/0.1/name"), nullptr);
    EXPECT_EQ (text (name), "Quillmoor");
    // An empty mailbox <> would stand for the description file's own address.
    EXPECT_EQ (lilv_world_get (world, maintainer, lv2World.uri ("http://xmlns.com/foaf/0.1/mbox"), nullptr), nullptr);
    lilv_node_free (name);
    lilv_node_free (maintainer);
}

TEST_F (Lv2DescriptionTest, ParameterRangesAreFloatsAndDecibelsHaveTheirUnit)
{
    struct Case
    {
        const char* parameter;
        float minimum, maximum, defaultValue;
        bool decibels;
    };

    const Case cases[] = { { "Compress", 0.0f, 48.0f, 0.0f, true },
                           { "Makeup", -12.0f, 36.0f, 0.0f, true },
                           { "Timing", 0.0f, 2.0f, 1.0f, false },
                           { "VuMode", 0.0f, 1.0f, 0.0f, false },
                           { "Bypass", 0.0f, 1.0f, 0.0f, false } };

    for (const auto& c : cases)
    {
        const auto subject = LilvBundle::parameterUri (c.parameter);
        const std::pair<const char*, float> values[] = { { "minimum", c.minimum },
                                                         { "maximum", c.maximum },
                                                         { "default", c.defaultValue } };
        for (const auto& [predicate, expected] : values)
        {
            auto* value = get (subject, lv2, predicate);
            // This has to stop the test, as the lines below read the node.
            ASSERT_NE (value, nullptr) << c.parameter << " " << predicate;
            // The type is checked apart from the value: a maximum of 48 written as an integer
            // would still read back as 48.0 and pass the comparison below.
            EXPECT_TRUE (lilv_node_is_float (value)) << c.parameter << " " << predicate << " " << text (value);
            EXPECT_EQ (lilv_node_as_float (value), expected) << c.parameter << " " << predicate;
            lilv_node_free (value);
        }

        auto* unit = get (subject, "http://lv2plug.in/ns/extensions/units#", "unit");
        // The parameters not in decibels are expected to have no unit: the missing node reads as
        // an empty string.
        EXPECT_EQ (text (unit), c.decibels ? "http://lv2plug.in/ns/extensions/units#db" : "") << c.parameter;
        lilv_node_free (unit);
    }
}

TEST_F (Lv2DescriptionTest, ScalePointsAreInTheParametersOwnUnits)
{
    // A host sets the value of the chosen point: each must be the plain value of its choice.
    const ScalePointCase cases[] = { { "Timing", { { "fast", 0.0f }, { "slow", 1.0f }, { "auto", 2.0f } } },
                                     { "VuMode", { { "GR", 0.0f }, { "VU", 1.0f } } },
                                     { "Bypass", { { "Off", 0.0f }, { "On", 1.0f } } } };

    auto* world = lv2World.world();
    const auto* label = lv2World.uri ("http://www.w3.org/2000/01/rdf-schema#label");
    const auto* value = lv2World.uri ("http://www.w3.org/1999/02/22-rdf-syntax-ns#value");

    for (const auto& c : cases)
    {
        // The collection is freed after the loop and owns the points in it, but each point's label
        // and value are separate results with their own free.
        auto* points = lilv_world_find_nodes (world, lv2World.uri (LilvBundle::parameterUri (c.parameter)),
                                              node (lv2, "scalePoint"), nullptr);
        std::vector<std::pair<std::string, float>> found;
        LILV_FOREACH (nodes, i, points)
        {
            const auto* point = lilv_nodes_get (points, i);
            auto* pointLabel = lilv_world_get (world, point, label, nullptr);
            auto* pointValue = lilv_world_get (world, point, value, nullptr);
            EXPECT_TRUE (lilv_node_is_float (pointValue)) << c.parameter << " " << text (pointValue);
            found.emplace_back (text (pointLabel), lilv_node_as_float (pointValue));
            lilv_node_free (pointLabel);
            lilv_node_free (pointValue);
        }
        lilv_nodes_free (points);

        // The query promises no order, so sorting by value makes the comparison repeatable: Timing
        // becomes fast 0, slow 1, auto 2. Comparing whole vectors also catches a missing or an
        // extra point.
        std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ (found, c.labelledValues) << c.parameter;
    }
}
