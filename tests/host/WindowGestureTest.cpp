#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"
#include "tests/host/HostedWindow.h"
#include "tests/host/XTestInput.h"
#include "tests/stress/HostStress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// The plug-in's own window, hosted through the built VST3 and worked with the X server's
// mouse and keyboard: what the host hears from its parameters for each kind of edit.
namespace
{
using namespace std::chrono_literals;

// What the host's parameter listeners hear, in order.
class HostLog : private juce::AudioProcessorParameter::Listener
{
public:
    enum Kind
    {
        begin,
        value,
        end
    };

    struct Event
    {
        int parameter;
        Kind kind;
    };

    // Registers with each parameter and keeps only a reference to the plug-in. The destructor goes
    // through the same parameters again, so the plug-in must outlive the log.
    explicit HostLog (juce::AudioPluginInstance& pluginToWatch)
        : plugin (pluginToWatch)
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (this);
    }

    ~HostLog() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    // Hands over the events and leaves an empty list under one lock, so an event lands either in
    // this batch or in the next, never in both or neither.
    std::vector<Event> take()
    {
        const std::scoped_lock lock (mutex);
        return std::exchange (events, {});
    }

    // Counts ended gestures of all parameters without removing anything, so heardAfter can poll it
    // while the events stay in place for take().
    int numEnds()
    {
        const std::scoped_lock lock (mutex);
        return (int) std::count_if (events.begin(), events.end(), [] (const Event& e) { return e.kind == end; });
    }

private:
    void parameterValueChanged (int index, float) override { add ({ index, value }); }
    void parameterGestureChanged (int index, bool starting) override { add ({ index, starting ? begin : end }); }

    void add (Event event)
    {
        // Callbacks arrive on the thread that changes the parameter, while the test thread polls
        // and takes, so each access to the list holds the mutex.
        const std::scoped_lock lock (mutex);
        events.push_back (event);
    }

    juce::AudioPluginInstance& plugin;
    std::mutex mutex;
    std::vector<Event> events;
};

// A gesture with values in it, for one parameter: begin, value..., end. A press on a
// knob that does not move it is an empty gesture (JUCE's slider begins one at every press).
struct Gestures
{
    // withValues and empty count whole gestures; valuesOutside and otherParameters count single
    // events. A begin without its end and an end without its begin each add to unfinished.
    int withValues = 0, empty = 0, valuesOutside = 0, unfinished = 0, otherParameters = 0;
};

// Walks the events once, tracking whether a gesture is open and how many values it has had. For
// example begin, end, begin, value, value, end gives one empty gesture and one with values, and a
// further value after that adds one to valuesOutside.
Gestures gesturesOf (const std::vector<HostLog::Event>& events, int parameter)
{
    Gestures result;
    bool open = false;
    int values = 0;
    for (const auto& e : events)
    {
        if (e.parameter != parameter)
        {
            // Events of other parameters are counted but do not touch the open gesture, so
            // interleaved parameters cannot split it.
            ++result.otherParameters;
            continue;
        }
        if (e.kind == HostLog::begin)
        {
            // A begin inside an open gesture marks the earlier one as unfinished and starts the
            // count of values afresh.
            result.unfinished += open ? 1 : 0;
            open = true;
            values = 0;
        }
        else if (e.kind == HostLog::value)
        {
            ++values;
            result.valuesOutside += open ? 0 : 1;
        }
        else if (open)
        {
            ++(values > 0 ? result.withValues : result.empty);
            open = false;
        }
        else
            ++result.unfinished;
    }
    // A gesture still open when the events run out has no end, so it counts as unfinished too.
    result.unfinished += open ? 1 : 0;
    return result;
}

// Where a control's centre lies in the window, in the artwork's pixels (1202 by 494), at
// the window's size.
constexpr float artworkWidth = 1202.0f;

class WindowGestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (input.isOpen()) << "no X display";
        plugin = HostStress::load ({ HostedPlugin::Format::vst3, 2, false }, 48000.0, 512);
        ASSERT_NE (plugin, nullptr);

        // An ASSERT inside the lambda would leave only the lambda, so a missing editor returns
        // early here and is asserted after the call. The log is created only when there is an
        // editor, which closeEditor relies on.
        onMessageThread ([&] {
            editor.reset (plugin->createEditorIfNeeded());
            if (editor == nullptr)
                return;
            // Keeps the window away from the screen's corner, where closeEditor parks the pointer.
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (0);
            editor->setVisible (true);
            log = std::make_unique<HostLog> (*plugin);
        });
        ASSERT_NE (editor, nullptr);

        ASSERT_TRUE (HostedWindow::waitForPluginWindow (*editor)) << "the plug-in's window did not appear";
        // Read once the window is up, since at() turns every later click position into screen
        // pixels from these bounds.
        bounds = onMessageThread ([&] { return editor->getScreenBounds(); });
        // Drops whatever the parameters reported while the window opened, so the first edit starts
        // with an empty log.
        log->take();
    }

    // Runs even when SetUp stopped at a failed assertion, hence the check for an editor. The
    // editor is closed before its plug-in is released.
    void TearDown() override
    {
        if (editor != nullptr)
            closeEditor();
        HostStress::release (plugin);
    }

    // Closed as a DAW closes it, once the X server has handled everything the host asked of it.
    void closeEditor()
    {
        input.moveTo (0, 0);
        onMessageThread ([&] { log.reset(); });
        EXPECT_TRUE (HostStress::closeEditor (editor)) << "the X server never settled";
    }

    // One scale, taken from the width, serves both axes, so the window must keep the artwork's
    // proportions. In a window 601 pixels wide the scale is 0.5, and artwork point (470, 360) lies
    // 235 right of and 180 below the window's corner.
    juce::Point<int> at (float artworkX, float artworkY) const
    {
        const auto scale = (float) bounds.getWidth() / artworkWidth;
        return bounds.getPosition() + juce::Point<float> (artworkX * scale, artworkY * scale).roundToInt();
    }

    void moveTo (juce::Point<int> p) { input.moveTo (p.x, p.y); }

    // Runs an edit and returns what the host heard, once the given number of gestures has
    // ended (a loaded machine may take seconds; only a hung host takes two minutes) and then
    // some time for anything after them: several of the controls' 100 ms ticks.
    std::vector<HostLog::Event> heardAfter (const std::function<void()>& edit, int gesturesToEnd)
    {
        // The edit only sends input; the plug-in handles it later on its own thread, so the ends
        // have to be waited for. After a timeout the events heard so far are returned, and the
        // caller's counts fail instead of the test hanging.
        edit();
        const auto giveUpAt = std::chrono::steady_clock::now() + 120s;
        while (log->numEnds() < gesturesToEnd && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for (10ms);
        std::this_thread::sleep_for (300ms);
        return log->take();
    }

    // Compares up to 128 characters of each name and returns the first match, or -1 if no
    // parameter has that name.
    int indexOf (const char* name) const
    {
        const auto& parameters = plugin->getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]->getName (128) == name)
                return i;
        return -1;
    }

    // Waits until as many pop-up windows as given show, or fewer, as asked (a loaded machine
    // may take seconds; only a hung host takes two minutes).
    bool waitForPopups (int count, bool fewer = false)
    {
        const auto giveUpAt = std::chrono::steady_clock::now() + 120s;
        while ((fewer ? input.popupsOnScreen() > count : input.popupsOnScreen() < count)
               && std::chrono::steady_clock::now() < giveUpAt)
            std::this_thread::sleep_for (10ms);
        return std::chrono::steady_clock::now() < giveUpAt;
    }

    void tap (const char* key)
    {
        input.keyDown (key);
        input.keyUp (key);
    }

    // Opens the panel's right-click menu and its "Presets" submenu, with the submenu's first
    // item, the first factory preset, lit; returns the number of pop-ups before.
    int openPresetsMenu()
    {
        // The panel above the COMPRESS knob.
        moveTo (at (241, 60));
        const auto before = input.popupsOnScreen();
        input.click (3);
        waitForPopups (before + 1);
        // Up from the top wraps to the last item, "Presets"; Right opens it with its first
        // item, the first factory preset, lit.
        tap ("Up");
        tap ("Right");
        waitForPopups (before + 2);
        return before;
    }

    // The normalised value from 0 to 1, not decibels or a choice index. The name must be one that
    // indexOf finds.
    float valueOf (const char* name) const { return plugin->getParameters()[indexOf (name)]->getValue(); }

    // Members are destroyed in reverse order, so the log and the editor, declared after the
    // plug-in, go before it.
    XTestInput input;
    HostStress::Instance plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostLog> log;
    juce::Rectangle<int> bounds;
};
}

TEST_F (WindowGestureTest, EveryEditFromTheWindowIsOneCompleteGesture)
{
    struct Edit
    {
        const char* what;
        const char* parameter;
        std::function<void()> action;
        int emptyGestures; // presses that begin a gesture on a knob before it moves
    };

    const auto clickAt = [this] (float x, float y) {
        return [this, x, y] {
            moveTo (at (x, y));
            input.click();
        };
    };
    // Moves in four steps so that the control sees a drag and not one jump: dx = 120 gives offsets
    // of 30, 60, 90 and 120. The start point is scaled with the window, but the distance is in
    // screen pixels.
    const auto dragBy = [this] (float x, float y, int dx, int dy) {
        return [this, x, y, dx, dy] {
            const auto start = at (x, y);
            moveTo (start);
            input.press (1);
            for (int step = 1; step <= 4; ++step)
                moveTo (start + juce::Point<int> (dx * step / 4, dy * step / 4));
            input.release (1);
        };
    };

    // The edits share one plug-in and run in this order, each starting from the values the last
    // one left. Both resets depend on that: the knob drag and the typed value move Compress, and
    // the wheel step moves Makeup, before they are reset.
    const Edit edits[] = {
        { "POWER click", "Bypass", clickAt (1077, 414), 0 },
        { "meter click", "Bypass", clickAt (599, 150), 0 },
        { "GR/OUT click", "VuMode", clickAt (733, 255), 0 },
        { "caption click", "Timing", clickAt (534, 417), 0 },
        { "lever drag", "Timing", dragBy (470, 360, 120, 0), 0 },
        { "knob drag", "Compress", dragBy (241, 200, 0, -60), 0 },
        { "wheel step", "Makeup", [this] { moveTo (at (963, 200)); input.click (4); }, 0 },
        { "typed value", "Compress",
          [this, clickAt] {
              clickAt (241, 335)();
              std::this_thread::sleep_for (100ms);
              input.type ("12");
              input.keyDown ("Return");
              input.keyUp ("Return");
          },
          0 },
        { "double-click reset", "Compress",
          [this, clickAt] {
              // The first press begins a gesture that moves nothing, and the second click resets
              // the knob. That gives one empty gesture and one with values, so heardAfter waits
              // for two ends.
              clickAt (241, 200)();
              input.click();
          },
          1 },
        { "Option-click reset", "Makeup",
          [this, clickAt] {
              // The key must be down before the press and is released only after the click, so
              // that the click carries the modifier.
              input.keyDown ("Alt_L");
              clickAt (963, 200)();
              input.keyUp ("Alt_L");
          },
          0 },
    };

    for (const auto& edit : edits)
    {
        const auto index = indexOf (edit.parameter);
        ASSERT_GE (index, 0) << edit.parameter;
        const auto before = valueOf (edit.parameter);

        // Waits for the one gesture with values plus the expected empty ones; waiting for fewer
        // could take the log before the value change.
        const auto heard = heardAfter (edit.action, 1 + edit.emptyGestures);
        const auto gestures = gesturesOf (heard, index);

        EXPECT_NE (valueOf (edit.parameter), before) << edit.what << " changes " << edit.parameter;
        EXPECT_EQ (gestures.withValues, 1) << edit.what;
        EXPECT_EQ (gestures.empty, edit.emptyGestures) << edit.what;
        EXPECT_EQ (gestures.valuesOutside, 0) << edit.what;
        EXPECT_EQ (gestures.unfinished, 0) << edit.what;
        EXPECT_EQ (gestures.otherParameters, 0) << edit.what;
    }
}

// The panel's right-click menu, worked with the keyboard: the first factory preset reaches the
// host as one complete gesture for each of the three front-panel values, and nothing else.
TEST_F (WindowGestureTest, APresetFromThePanelsMenuIsOneGesturePerValue)
{
    const auto& preset = FactoryPresets::presets[0];
    const std::pair<const char*, float> away[] = {
        { "Compress", 47.0f / 48.0f },
        { "Makeup", 0.9f },
        { "Timing", preset.timing == 0 ? 1.0f : 0.0f },
    };
    for (const auto& [name, normalised] : away)
    {
        auto* parameter = plugin->getParameters()[indexOf (name)];
        onMessageThread ([parameter, normalised = normalised] { parameter->setValueNotifyingHost (normalised); });
    }
    heardAfter ([] {}, 0);

    const auto heard = heardAfter (
        [this] {
            openPresetsMenu();
            tap ("Return");
        },
        3);

    const std::pair<const char*, float> presetValues[] = {
        { "Compress", ParameterTable::compress.normalised (preset.compress) },
        { "Makeup", ParameterTable::makeup.normalised (preset.makeup) },
        { "Timing", (float) preset.timing / (float) (ParameterTable::numTimingChoices - 1) },
    };
    int eventsOfTheThree = 0;
    for (const auto& [name, normalised] : presetValues)
    {
        const auto gestures = gesturesOf (heard, indexOf (name));
        EXPECT_EQ (gestures.withValues, 1) << name;
        EXPECT_EQ (gestures.empty + gestures.valuesOutside + gestures.unfinished, 0) << name;
        EXPECT_NEAR (valueOf (name), normalised, 1.0e-4f) << name;
        eventsOfTheThree += (int) heard.size() - gestures.otherParameters;
    }
    EXPECT_EQ (eventsOfTheThree, (int) heard.size()) << "POWER and the meter mode are left alone";
}

// "Save as preset..." asks for the name inside the window, which takes the keys typed as soon
// as the dialog opens, without a click into it; saving changes no value.
TEST_F (WindowGestureTest, APresetIsSavedWithANameTypedAtOnce)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile ("Quillmoor/ZOLQjr/Presets/vox.zolqjrpreset");
    file.deleteFile();

    const auto heard = heardAfter (
        [this] {
            const auto before = openPresetsMenu();
            // Up from the first item wraps past the disabled "Delete" to "Save as preset...".
            tap ("Up");
            tap ("Return");
            ASSERT_TRUE (waitForPopups (before, true)) << "the menu closes";
            input.type ("vox");
            tap ("Return");
        },
        0);

    const auto giveUpAt = std::chrono::steady_clock::now() + 120s;
    while (! file.existsAsFile() && std::chrono::steady_clock::now() < giveUpAt)
        std::this_thread::sleep_for (10ms);
    EXPECT_TRUE (file.existsAsFile()) << "the name typed reached the dialog";
    EXPECT_TRUE (heard.empty());
    file.deleteFile();
}

TEST_F (WindowGestureTest, HostChangesAreShownWithoutGestureOrWriteBack)
{
    for (const auto* name : { "Compress", "Timing", "VuMode", "Bypass" })
    {
        auto* parameter = plugin->getParameters()[indexOf (name)];
        // With no gesture to wait for, only the fixed 300 ms pass. That gives a control time to
        // send the value back, which would appear as a second event.
        const auto events = heardAfter ([&] { onMessageThread ([&] { parameter->setValueNotifyingHost (1.0f); }); }, 0);
        ASSERT_EQ (events.size(), 1u) << name << ": only the host's own change";
        EXPECT_EQ (events[0].kind, HostLog::value) << name;
    }
}
