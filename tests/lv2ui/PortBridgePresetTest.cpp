// A preset chosen in the LV2 window's menu, in process: the window's bridge writes the three
// ports, each inside the host's touch, and the ports the host then moves clear the tick.
#include "editor/Editor.h"
#include "lv2/Lv2Ports.h"
#include "lv2/ui/PortBridge.h"
#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// What the window sends the host: "touch PORT 1", "write PORT VALUE", "touch PORT 0".
struct PortLog
{
    std::vector<std::string> events;

    static void write (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        float value = 0.0f;
        if (protocol == 0 && size == sizeof (float))
            std::memcpy (&value, buffer, sizeof (value));
        static_cast<PortLog*> (controller)->events.push_back ("write " + std::to_string (port) + " " + std::to_string (value));
    }

    static void touched (LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
    {
        static_cast<PortLog*> (handle)->events.push_back ("touch " + std::to_string (port) + (grabbed ? " 1" : " 0"));
    }

    LV2UI_Touch touch { this, touched };
};

bool presetTicked (Editor& editor, const char* name)
{
    const auto menu = editor.contextMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == name)
            return it.getItem().isTicked;
    return false;
}
} // namespace

TEST (PortBridgePreset, AChosenPresetWritesTheThreePortsInsideTouchesAndHostMovesClearTheTick)
{
    const TempHome home;
    const auto& preset = FactoryPresets::presets[0];
    Processor shadow;
    PortLog log;
    PortBridge bridge (shadow, PortLog::write, &log, &log.touch);
    bridge.portEvent (Lv2Ports::compress, 47.0f);
    bridge.portEvent (Lv2Ports::makeup, 30.0f);
    bridge.portEvent (Lv2Ports::timing, (float) ((preset.timing + 1) % ParameterTable::numTimingChoices));
    Editor editor (shadow);
    ASSERT_TRUE (log.events.empty());

    const auto menu = editor.contextMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == preset.name)
            it.getItem().action();

    std::vector<std::string> expected;
    const std::pair<uint32_t, float> writes[] = { { Lv2Ports::compress, ParameterTable::compress.legalValue (preset.compress) },
                                                  { Lv2Ports::makeup, ParameterTable::makeup.legalValue (preset.makeup) },
                                                  { Lv2Ports::timing, (float) preset.timing } };
    for (const auto& [port, value] : writes)
    {
        const auto p = std::to_string (port);
        expected.insert (expected.end(), { "touch " + p + " 1", "write " + p + " " + std::to_string (value), "touch " + p + " 0" });
    }
    EXPECT_EQ (log.events, expected);
    EXPECT_TRUE (presetTicked (editor, preset.name));

    // The host's echo of the written value keeps the tick; another value clears it, though the
    // bridge sets it without telling the parameters' listeners.
    bridge.portEvent (Lv2Ports::compress, ParameterTable::compress.legalValue (preset.compress));
    EXPECT_TRUE (presetTicked (editor, preset.name));
    bridge.portEvent (Lv2Ports::makeup, preset.makeup + 1.0f);
    EXPECT_FALSE (presetTicked (editor, preset.name));
    bridge.portEvent (Lv2Ports::makeup, preset.makeup);
    EXPECT_FALSE (presetTicked (editor, preset.name)) << "moving back does not bring the tick back";
}
