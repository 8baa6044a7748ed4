// A preset chosen in the CLAP window's menu, in process: it reaches the host as the three
// parameters' gestures and plain values in the plug-in's output events, and nothing else.
#include "clap/ClapPlugin.h"
#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"
#include "tests/common/TempHome.h"

#include <clap/ext/timer-support.h>
#include <clap/host.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A host with the timer support the window needs and nothing else.
const clap_host_timer_support_t timers {
    [] (const clap_host_t*, uint32_t, clap_id* id) {
        *id = 1;
        // One fixed id is enough for a single window. Nothing in this test fires the timer, so
        // what happens comes from the direct calls below.
        return true;
    },
    [] (const clap_host_t*, clap_id) { return true; },
};

const clap_host_t host {
    CLAP_VERSION,
    nullptr,
    "preset test",
    "",
    "",
    "1",
    [] (const clap_host_t*, const char* id) -> const void* {
        // Any other extension is answered with null, so the plug-in has to manage without the
        // host's params, state or thread-check support.
        return std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0 ? &timers : nullptr;
    },
    [] (const clap_host_t*) {},
    [] (const clap_host_t*) {},
    [] (const clap_host_t*) {},
};

// The plug-in's output events as "begin ID", "value ID PLAIN", "end ID".
struct OutputLog
{
    std::vector<std::string> events;
    // The list's context is the address of this object, which the callback casts back. The log
    // must therefore stay where it was built: a copy's list would still write into the original.
    clap_output_events_t list { this, [] (const clap_output_events_t* l, const clap_event_header_t* e) {
                                   auto& self = *static_cast<OutputLog*> (l->ctx);
                                   // The header is the first member of both event structs, which
                                   // makes the casts possible. Everything that is not a value is
                                   // read as a gesture, and any type other than a begin is logged
                                   // as an end.
                                   if (e->type == CLAP_EVENT_PARAM_VALUE)
                                   {
                                       const auto& v = *reinterpret_cast<const clap_event_param_value_t*> (e);
                                       // std::to_string writes six decimals, so 24 is logged as
                                       // "24.000000"; the expected lines are built with the same
                                       // call and match as text.
                                       self.events.push_back ("value " + std::to_string (v.param_id) + " " + std::to_string (v.value));
                                   }
                                   else
                                   {
                                       const auto& g = *reinterpret_cast<const clap_event_param_gesture_t*> (e);
                                       const auto* kind = e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin " : "end ";
                                       self.events.push_back (kind + std::to_string (g.param_id));
                                   }
                                   // True tells the plug-in that the event was taken.
                                   return true;
                               } };
};
} // namespace

TEST (ClapWindowPreset, AChosenPresetReachesTheHostAsTheThreeParametersGestures)
{
    const TempHome home;
    const auto& preset = FactoryPresets::presets[0];
    ClapPlugin plugin (&host);
    ASSERT_TRUE (plugin.init());
    ASSERT_TRUE (plugin.createWindow());
    auto& processor = plugin.getProcessor();
    *processor.compressParam = 47.0f;
    *processor.makeupParam = 30.0f;
    *processor.timingParam = (preset.timing + 1) % ParameterTable::numTimingChoices;
    // The values just assigned differ from the preset; the timing is moved on by one choice,
    // wrapping at the end. This first flush takes up the events they cause, and clearing the log
    // leaves only what the menu item sends.
    OutputLog output;
    plugin.flush (nullptr, &output.list);
    output.events.clear();

    // The item of the panel's menu, as the user's click on it would run it.
    const auto menu = plugin.getWindow()->getEditor().contextMenu();
    // The true makes the iterator descend into submenus, so the preset is found by its name
    // wherever it sits in the menu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == preset.name)
            it.getItem().action();
    plugin.flush (nullptr, &output.list);

    const auto& parameters = plugin.getParameters();
    std::vector<std::string> expected;
    for (const auto* parameter : { (juce::AudioProcessorParameter*) processor.compressParam,
                                   (juce::AudioProcessorParameter*) processor.makeupParam,
                                   (juce::AudioProcessorParameter*) processor.timingParam })
    {
        const auto index = (uint32_t) parameter->getParameterIndex();
        const auto id = std::to_string (parameters.idOf (index));
        // The expected value is read back from the plug-in after the click, so the log is checked
        // against its current state; the last three checks tie that state to the preset itself.
        expected.insert (expected.end(), { "begin " + id, "value " + id + " " + std::to_string (parameters.plainValue (index)), "end " + id });
    }
    // Comparing the whole list fixes the order and rules out extra events, such as one for VuMode
    // or Bypass.
    EXPECT_EQ (output.events, expected);
    EXPECT_FLOAT_EQ (processor.compressParam->get(), preset.compress);
    EXPECT_FLOAT_EQ (processor.makeupParam->get(), preset.makeup);
    EXPECT_EQ (processor.timingParam->getIndex(), preset.timing);
    plugin.destroyWindow();
}
