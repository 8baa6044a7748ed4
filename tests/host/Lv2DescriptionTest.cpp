/*
 * Compares what lilv reports for each plug-in URI with tables of expected values written out
 * below. Every test body runs once per row of pluginCases, looks its plug-in up by URI and stops
 * there if lilv does not find it. Ports are matched by index: the rows of controlPorts come first,
 * then the audio ports of the current case. Nodes pass through text or pathOf before comparison,
 * so a missing string shows up as a failed expectation instead of a crash. The window test works
 * on the UI's own resource and is skipped where its binary is absent.
 */
#include "tests/host/LilvBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

// The built bundle's description as lilv reads it: what every LV2 host learns of the two
// plug-ins, their ports and their window. The values are the hosts' contract (sessions keep
// port values by symbol), so they are written out here rather than taken from the plug-in.
namespace
{
constexpr const char* lv2 = "http://lv2plug.in/ns/lv2core#";
constexpr const char* doap = "http://usefulinc.com/ns/doap#";
constexpr const char* pprops = "http://lv2plug.in/ns/ext/port-props#";
constexpr const char* units = "http://lv2plug.in/ns/extensions/units#";
constexpr const char* uiNs = "http://lv2plug.in/ns/extensions/ui#";
constexpr const char* opts = "http://lv2plug.in/ns/ext/options#";
constexpr const char* stereoUri = "https://quillmoor.com/plugins/zolqjr";
constexpr const char* monoUri = "https://quillmoor.com/plugins/zolqjr-mono";
constexpr const char* uiUri = "https://quillmoor.com/plugins/zolqjr#ui";

using ScalePoints = std::vector<std::pair<std::string, float>>;

// One expected control port. The row's position in controlPorts is the port's index, so reordering
// rows changes what is tested.
struct ControlPortCase
{
    const char* symbol;
    const char* name;
    bool isInput;
    // The order here is minimum, maximum, default, while lilv_port_get_range fills default,
    // minimum, maximum.
    float minimum, maximum, defaultValue;
    bool decibels;
    // Leaving a name out is also an expectation: of the four names the test loops over, those not
    // listed here must be absent from the port. A name outside those four would not be compared at
    // all.
    std::vector<const char*> properties; // lv2: or pprops: names
    // List these by ascending value, because the points read from the bundle are sorted by value
    // before the two lists are compared.
    ScalePoints scalePoints;
};

// Both plug-ins share these eight rows, which take indices 0 to 7, so the first audio port is
// index 8.
const ControlPortCase controlPorts[] = {
    { "compress", "Compress", true, 0.0f, 48.0f, 0.0f, true, {}, {} },
    { "makeup", "Makeup", true, -12.0f, 36.0f, 0.0f, true, {}, {} },
    { "timing", "Timing", true, 0.0f, 2.0f, 1.0f, false, { "integer", "enumeration" }, { { "FAST", 0.0f }, { "SLOW", 1.0f }, { "AUTO", 2.0f } } },
    { "meter", "Meter", true, 0.0f, 1.0f, 0.0f, false, { "integer", "enumeration" }, { { "GR", 0.0f }, { "OUT", 1.0f } } },
    { "enabled", "Power", true, 0.0f, 1.0f, 1.0f, false, { "toggled" }, {} },
    { "gr_meter_slow", "Slow GR Meter", true, 0.0f, 1.0f, 1.0f, false, { "toggled", "notOnGUI" }, {} },
    { "gain_reduction", "Gain Reduction", false, 0.0f, 40.0f, 0.0f, true, {}, {} },
    { "output_level", "Output Level", false, -40.0f, 20.0f, -40.0f, true, {}, {} },
};

struct PluginCase
{
    const char* uri;
    const char* name;
    // In port order after the control ports: for the stereo case "in_l" is index 8 and "out_r" is
    // index 11.
    std::vector<std::pair<const char*, bool>> audioPorts; // symbol, is input
};

const PluginCase pluginCases[] = {
    { stereoUri, "ZOLQjr", { { "in_l", true }, { "in_r", true }, { "out_l", false }, { "out_r", false } } },
    { monoUri, "ZOLQjr Mono", { { "in", true }, { "out", false } } },
};

// Copies the string, so the result stays valid after the node is freed. The caller keeps ownership
// of the node, and null gives an empty string.
std::string text (const LilvNode* node)
{
    return node != nullptr ? lilv_node_as_string (node) : "";
}

// lilv_file_uri_parse allocates its result, so it is copied into the path before lilv_free. A URI
// that cannot be parsed gives an empty path, whose filename matches no expected name.
std::filesystem::path pathOf (const LilvNode* fileUri)
{
    auto* path = lilv_file_uri_parse (text (fileUri).c_str(), nullptr);
    std::filesystem::path result (path != nullptr ? path : "");
    lilv_free (path);
    return result;
}

// GoogleTest constructs a new fixture for each test and parameter, so every run reads the bundle
// into its own member and no lilv state carries over.
class Lv2DescriptionTest : public ::testing::TestWithParam<PluginCase>
{
protected:
    // Joins prefix and name into a full URI, so the prefix must end in its separator, as the
    // constants above do with "#".
    const LilvNode* node (const std::string& prefix, const char* name) { return bundle.uri (prefix + name); }

    LilvBundle bundle;
};
}

TEST_P (Lv2DescriptionTest, IsACompressorWithNameLicenceAndMaintainerAndNeedsNoFeature)
{
    const auto* plugin = bundle.plugin (GetParam().uri);
    ASSERT_NE (plugin, nullptr);
    EXPECT_TRUE (lilv_plugin_verify (plugin));

    // The name is a new node that the caller frees; the class and its URI below belong to lilv and
    // must not be freed.
    auto* name = lilv_plugin_get_name (plugin);
    EXPECT_EQ (text (name), GetParam().name);
    lilv_node_free (name);
    EXPECT_EQ (text (lilv_plugin_class_get_uri (lilv_plugin_get_class (plugin))), std::string (lv2) + "CompressorPlugin");

    auto* required = lilv_plugin_get_required_features (plugin);
    EXPECT_EQ (lilv_nodes_size (required), 0u) << "a host offering nothing can run it";
    lilv_nodes_free (required);

    auto* world = bundle.world();
    // True only if the bundle states exactly this subject, predicate and object.
    EXPECT_TRUE (lilv_world_ask (world, bundle.uri (GetParam().uri), node (doap, "license"),
                                 bundle.uri ("https://spdx.org/licenses/GPL-3.0-or-later")));
    auto* author = lilv_plugin_get_author_name (plugin);
    EXPECT_EQ (text (author), "Quillmoor");
    lilv_node_free (author);

    const auto binary = pathOf (lilv_plugin_get_library_uri (plugin));
    // Both cases expect the same file, since one binary serves the stereo and the mono plug-in.
    EXPECT_EQ (binary.filename(), "ZOLQjr.so");
}

TEST_P (Lv2DescriptionTest, ControlPortsFirstWithRangesUnitsScalePointsAndProperties)
{
    const auto* plugin = bundle.plugin (GetParam().uri);
    ASSERT_NE (plugin, nullptr);
    // Expects 8 + 4 = 12 ports for stereo and 8 + 2 = 10 for mono. An extra port fails here, since
    // the loops below would not visit it.
    ASSERT_EQ (lilv_plugin_get_num_ports (plugin), std::size (controlPorts) + GetParam().audioPorts.size());

    const auto* controlClass = bundle.uri (LILV_URI_CONTROL_PORT);
    const auto* inputClass = bundle.uri (LILV_URI_INPUT_PORT);
    const auto* outputClass = bundle.uri (LILV_URI_OUTPUT_PORT);
    // Built before the loop, where a local variable named units hides the prefix constant.
    const auto* unit = node (units, "unit");

    for (uint32_t index = 0; index < std::size (controlPorts); ++index)
    {
        const auto& c = controlPorts[index];
        SCOPED_TRACE (c.symbol);
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        ASSERT_NE (port, nullptr);
        EXPECT_EQ (text (lilv_port_get_symbol (plugin, port)), c.symbol);
        auto* name = lilv_port_get_name (plugin, port);
        EXPECT_EQ (text (name), c.name);
        lilv_node_free (name);
        EXPECT_TRUE (lilv_port_is_a (plugin, port, controlClass));
        EXPECT_TRUE (lilv_port_is_a (plugin, port, c.isInput ? inputClass : outputClass));

        LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
        // Hands over up to three new nodes, freed one by one in the loop below. A bound the bundle
        // does not state stays null.
        lilv_port_get_range (plugin, port, &defaultValue, &minimum, &maximum);
        // The first element spells out std::pair to fix the list's type; the two braced elements
        // convert to it.
        for (const auto& [value, expected] : { std::pair (defaultValue, c.defaultValue), { minimum, c.minimum }, { maximum, c.maximum } })
        {
            ASSERT_NE (value, nullptr);
            // Strict readers want a float, not an integer.
            EXPECT_TRUE (lilv_node_is_float (value)) << text (value);
            // Exact comparison works because the table holds whole numbers, which a float
            // represents without rounding.
            EXPECT_EQ (lilv_node_as_float (value), expected);
            lilv_node_free (value);
        }

        auto* units = lilv_port_get_value (plugin, port, unit);
        // Checks both directions: a port not marked as decibels must state no unit at all.
        EXPECT_EQ (lilv_nodes_size (units), c.decibels ? 1u : 0u);
        if (c.decibels)
            EXPECT_EQ (text (lilv_nodes_get_first (units)), "http://lv2plug.in/ns/extensions/units#db");
        lilv_nodes_free (units);

        // For "meter" this expects integer and enumeration to be present, toggled and notOnGUI to
        // be absent.
        for (const char* property : { "integer", "enumeration", "toggled", "notOnGUI" })
        {
            // Compared as std::string, since == on two const char* would compare addresses.
            const bool expected = std::find_if (c.properties.begin(), c.properties.end(), [&] (const char* p) {
                                      return std::string (p) == property;
                                  })
                                  != c.properties.end();
            // notOnGUI comes from the port-props extension, the other three from the LV2 core.
            const auto* prefix = std::string (property) == "notOnGUI" ? pprops : lv2;
            EXPECT_EQ (lilv_port_has_property (plugin, port, node (prefix, property)), expected) << property;
        }

        ScalePoints found;
        auto* points = lilv_port_get_scale_points (plugin, port);
        LILV_FOREACH (scale_points, i, points)
        {
            const auto* point = lilv_scale_points_get (points, i);
            found.emplace_back (text (lilv_scale_point_get_label (point)), lilv_node_as_float (lilv_scale_point_get_value (point)));
        }
        // The points belong to this collection, so labels and values are copied into found before
        // it is freed.
        lilv_scale_points_free (points);
        // lilv promises no order for scale points. Sorting by value gives "timing" as FAST 0, SLOW
        // 1, AUTO 2, as in its row.
        std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ (found, c.scalePoints);
    }

    // The host's bypass switch is the "enabled" port.
    const auto* enabled = lilv_plugin_get_port_by_designation (plugin, inputClass, node (lv2, "enabled"));
    ASSERT_NE (enabled, nullptr);
    EXPECT_EQ (text (lilv_port_get_symbol (plugin, enabled)), "enabled");

    const auto* audioClass = bundle.uri (LILV_URI_AUDIO_PORT);
    for (size_t i = 0; i < GetParam().audioPorts.size(); ++i)
    {
        const auto& [symbol, isInput] = GetParam().audioPorts[i];
        // Audio indices continue after the control ports: i = 1 reads index 9.
        const auto* port = lilv_plugin_get_port_by_index (plugin, (uint32_t) (std::size (controlPorts) + i));
        ASSERT_NE (port, nullptr);
        EXPECT_EQ (text (lilv_port_get_symbol (plugin, port)), symbol);
        EXPECT_TRUE (lilv_port_is_a (plugin, port, audioClass)) << symbol;
        EXPECT_TRUE (lilv_port_is_a (plugin, port, isInput ? inputClass : outputClass)) << symbol;
    }
}

TEST_P (Lv2DescriptionTest, WindowIsAnX11UiOfItsOwnBinaryWhereBuilt)
{
    const auto* plugin = bundle.plugin (GetParam().uri);
    ASSERT_NE (plugin, nullptr);
    // The macro must expand to a string literal, as it is joined to the file name at compile time.
    if (! std::filesystem::exists (ZOLQJR_LV2_BUNDLE "/ZOLQjr_ui.so"))
        GTEST_SKIP() << "the window's binary is not built";

    auto* uis = lilv_plugin_get_uis (plugin);
    ASSERT_EQ (lilv_uis_size (uis), 1u);
    // Borrowed from uis, which therefore is freed only at the end of the test.
    const auto* ui = lilv_uis_get (uis, lilv_uis_begin (uis));
    EXPECT_EQ (text (lilv_ui_get_uri (ui)), uiUri);
    EXPECT_TRUE (lilv_ui_is_a (ui, node (uiNs, "X11UI")));
    const auto binary = pathOf (lilv_ui_get_binary_uri (ui));
    EXPECT_EQ (binary.filename(), "ZOLQjr_ui.so");
    // The filename check alone would pass for a wrong directory; this checks the resolved path on
    // disk.
    EXPECT_TRUE (std::filesystem::exists (binary));

    // Loads the data files the UI refers to into the world, so it has to come before the queries
    // made by objects.
    lilv_world_load_resource (bundle.world(), lilv_ui_get_uri (ui));
    // Collects every object stated for the UI under one predicate. The result is sorted, so
    // comparing whole lists does not depend on the order lilv returns.
    const auto objects = [&] (const char* ns, const char* predicate) {
        auto* found = lilv_world_find_nodes (bundle.world(), lilv_ui_get_uri (ui), node (ns, predicate), nullptr);
        std::vector<std::string> uris;
        LILV_FOREACH (nodes, i, found)
        uris.push_back (text (lilv_nodes_get (found, i)));
        lilv_nodes_free (found);
        std::sort (uris.begin(), uris.end());
        return uris;
    };
    // Used for the lists that may hold further entries; required features and supported options
    // are compared whole, so an addition there fails.
    const auto has = [] (const std::vector<std::string>& uris, const std::string& uri) {
        return std::find (uris.begin(), uris.end(), uri) != uris.end();
    };

    // Hosts other than JUCE's load the window only if they offer each feature it requires.
    EXPECT_EQ (objects (lv2, "requiredFeature"), std::vector<std::string> { std::string (uiNs) + "idleInterface" });

    // The host's display scale: the window lists ui:scaleFactor, reads it from the options
    // feature (its keys mapped through urid:map) and takes changes through the options interface.
    EXPECT_EQ (objects (opts, "supportedOption"), std::vector<std::string> { std::string (uiNs) + "scaleFactor" });
    const auto optional = objects (lv2, "optionalFeature");
    EXPECT_TRUE (has (optional, std::string (opts) + "options"));
    EXPECT_TRUE (has (optional, "http://lv2plug.in/ns/ext/urid#map"));
    const auto extensionData = objects (lv2, "extensionData");
    EXPECT_TRUE (has (extensionData, std::string (opts) + "interface"));
    EXPECT_TRUE (has (extensionData, std::string (uiNs) + "resize"));
    lilv_uis_free (uis);
}

// The suffix has to be unique per case. Any URI other than the stereo one is named "Mono", so a
// third case needs its own name here.
INSTANTIATE_TEST_SUITE_P (Plugins, Lv2DescriptionTest, ::testing::ValuesIn (pluginCases),
                          [] (const auto& info) { return info.param.uri == std::string (stereoUri) ? "Stereo" : "Mono"; });
