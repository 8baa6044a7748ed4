// The built LV2 window in a host of the tests' own (UiHost), on an X server of its own, worked
// with port events and with real input through the X server's test extension.

#include "editor/VUneedleComponent.h"
#include "lv2/Lv2Ports.h"
#include "processor/FactoryPresets.h"
#include "processor/ParameterTable.h"
#include "resources/Layout.h"
#include "settings/SettingsFile.h"
#include "settings/UserPresetStore.h"
#include "tests/common/TempHome.h"
#include "tests/host/XTestInput.h"
#include "tests/lv2ui/UiHost.h"

#include <gtest/gtest.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <limits>
#include <lv2/atom/atom.h>
#include <optional>

namespace
{
using Event = UiHost::Event;

UiHost::Options stereo() { return { Lv2Ports::stereoUri }; }

// The window's size at a window size in percent, as the Editor computes it.
std::pair<int, int> sizeAt (int percent)
{
    const auto factor = (float) percent / 100.0f;
    const auto scale = (float) Layout::artwork::windowScale;
    return { (int) ((float) Layout::artwork::width * scale * factor), (int) ((float) Layout::artwork::height * scale * factor) };
}

// The X window's size at a window size and the host's scale: the Editor's size scaled, rounded up.
std::pair<int, int> sizeAt (int percent, float hostScale)
{
    const auto [width, height] = sizeAt (percent);
    return { (int) std::ceil ((float) width * hostScale), (int) std::ceil ((float) height * hostScale) };
}

std::vector<Event> eventsOfKind (const UiHost& host, Event::Kind kind)
{
    std::vector<Event> found;
    std::copy_if (host.events.begin(), host.events.end(), std::back_inserter (found),
                  [kind] (const Event& e) { return e.kind == kind; });
    return found;
}

bool sameValue (float a, float b) { return std::abs (a - b) < 1.0e-4f; }

class Lv2UiTest : public ::testing::Test
{
protected:
    TempHome home;
    XTestInput input;

    void SetUp() override { ASSERT_TRUE (input.isOpen()) << "no X display"; }

    static bool waitForWidgetSize (UiHost& host, std::pair<int, int> expected)
    {
        int width = 0, height = 0;
        return host.waitFor ([&] { return host.widgetSize (width, height) && std::make_pair (width, height) == expected; });
    }

    // Opens a window and waits until it shows, with the log of its opening cleared.
    std::unique_ptr<UiHost> open (const UiHost::Options& options = stereo())
    {
        auto host = std::make_unique<UiHost> (options);
        EXPECT_TRUE (host->waitUntilShown());
        host->events.clear();
        return host;
    }

    bool moveToControl (UiHost& host, uint32_t port)
    {
        int x = 0, y = 0;
        if (! host.controlOnScreen (port, x, y))
            return false;
        input.moveTo (x, y);
        return true;
    }

    // A click on a port's control; the window handles it in the idle calls that follow.
    void click (UiHost& host, uint32_t port)
    {
        ASSERT_TRUE (moveToControl (host, port));
        input.press (1);
        host.idle();
        input.release (1);
    }

    // Opens the panel's right-click menu and its "Presets" submenu, with the submenu's first
    // item, the first factory preset, lit; false if a menu does not open.
    bool openPresetsMenu (UiHost& host)
    {
        // The panel above the COMPRESS knob.
        int x = 0, y = 0;
        if (! host.controlOnScreen (Lv2Ports::compress, x, y))
            return false;
        input.moveTo (x, y - 100);
        const auto before = input.popupsOnScreen();
        input.click (3);
        if (! host.waitFor ([&] { return input.popupsOnScreen() > before; }))
            return false;

        // Up from the top wraps to the menu's last item, "Presets", whichever item the pointer
        // has lit; Right opens it with its first item lit.
        tap ("Up", host);
        tap ("Right", host);
        return host.waitFor ([&] { return input.popupsOnScreen() > before + 1; });
    }

    // A key pressed and released, each taken by the window in the idle call that follows.
    void tap (const std::string& key, UiHost& host)
    {
        input.keyDown (key);
        host.idle();
        input.keyUp (key);
        host.idle();
    }

    // Waits until the window has released the port's control through the touch feature.
    static bool waitForRelease (UiHost& host, uint32_t port)
    {
        return host.waitFor ([&] {
            return std::any_of (host.events.begin(), host.events.end(),
                                [port] (const Event& e) { return e.kind == Event::touch && e.port == port && e.value == 0.0f; });
        });
    }
};

TEST_F (Lv2UiTest, OpensEmbeddedInTheHostsWindowForBothPluginsOnly)
{
    for (const auto* uri : { Lv2Ports::stereoUri, Lv2Ports::monoUri })
    {
        UiHost host ({ uri });
        ASSERT_TRUE (host.waitUntilShown()) << uri;
        EXPECT_EQ (host.parentOfWidget(), host.parentWindow()) << uri;
    }

    UiHost other ({ "https://quillmoor.com/plugins/other" });
    EXPECT_FALSE (other.isOpen());
}

// A window whose own connection to the X server fails has no X window to give: it refuses to
// open, and the next window, with a display to reach, opens as usual.
TEST_F (Lv2UiTest, RefusesToOpenWhereItCannotReachTheDisplay)
{
    UiHost::Options unreachable = stereo();
    unreachable.windowDisplay = ":65000";
    {
        UiHost host (unreachable);
        EXPECT_FALSE (host.isOpen());
    }

    UiHost host (stereo());
    EXPECT_TRUE (host.waitUntilShown());
}

// The window starts with the user's meter setting on its port, and writes it again when it changes.
TEST_F (Lv2UiTest, WritesTheUsersMeterSettingWhenItOpens)
{
    for (const auto slow : { true, false })
    {
        GlobalSettings settings;
        settings.grMeterSlow = slow;
        ASSERT_TRUE (writeGlobalSettings (getSettingsFile(), settings));

        UiHost host (stereo());
        ASSERT_TRUE (host.waitUntilShown());
        const auto writes = eventsOfKind (host, Event::write);
        ASSERT_EQ (writes.size(), 1u);
        EXPECT_EQ (writes[0].port, (uint32_t) Lv2Ports::slowGainReductionMeter);
        EXPECT_EQ (writes[0].value, slow ? 1.0f : 0.0f);
    }
}

TEST_F (Lv2UiTest, PortEventsMoveTheControlsWithoutWritingBack)
{
    struct Case
    {
        uint32_t port;
        float value, shown;
    };
    const Case cases[] = {
        { Lv2Ports::compress, 24.0f, 24.0f },
        { Lv2Ports::compress, 100.0f, 48.0f }, // held to the range
        { Lv2Ports::makeup, -6.5f, -6.5f },
        { Lv2Ports::timing, 2.0f, 2.0f },
        { Lv2Ports::timing, 0.0f, 0.0f },
        { Lv2Ports::meterMode, 1.0f, 1.0f },
        { Lv2Ports::enabled, 0.0f, 0.0f },
        { Lv2Ports::enabled, 1.0f, 1.0f },
        { Lv2Ports::meterMode, 0.0f, 0.0f },
    };

    auto host = open();
    for (const auto& c : cases)
    {
        host->portEvent (c.port, c.value);
        EXPECT_TRUE (host->waitFor ([&] { return sameValue (host->shownValue (c.port), c.shown); }))
            << "port " << c.port << " value " << c.value << " shows " << host->shownValue (c.port);
    }
    EXPECT_TRUE (host->events.empty()) << host->events.size() << " events, the first for port " << host->events[0].port;
}

TEST_F (Lv2UiTest, NeedleFollowsTheMeterPorts)
{
    struct Case
    {
        float meterMode;
        uint32_t port;
        float decibels;
        double reading;
    };
    const Case cases[] = {
        { 0.0f, Lv2Ports::gainReduction, 10.0f, Lv2Ports::gainReductionReading (10.0f) },
        { 0.0f, Lv2Ports::gainReduction, 3.0f, Lv2Ports::gainReductionReading (3.0f) },
        { 0.0f, Lv2Ports::gainReduction, 0.0f, Lv2Ports::gainReductionReading (0.0f) },
        { 1.0f, Lv2Ports::outputLevel, 0.0f, Lv2Ports::outputLevelReading (0.0f) },
        { 1.0f, Lv2Ports::outputLevel, -10.0f, Lv2Ports::outputLevelReading (-10.0f) },
    };

    auto host = open();
    for (const auto& c : cases)
    {
        host->portEvent (Lv2Ports::meterMode, c.meterMode);
        host->portEvent (c.port, c.decibels);
        const auto expected = meterToNeedle (c.reading);
        EXPECT_TRUE (host->waitFor ([&] { return sameValue (host->needlePosition(), expected); }))
            << "port " << c.port << " at " << c.decibels << " dB: needle " << host->needlePosition() << ", expected " << expected;
    }
    // The two readings differ: the meter mode picks which one the needle shows.
    EXPECT_FALSE (sameValue (meterToNeedle (cases[0].reading), meterToNeedle (cases[2].reading)));
}

TEST_F (Lv2UiTest, NeedleFallsToRestWhenTheMeterPortsFallSilentAndFollowsTheModeThere)
{
    auto host = open();
    const auto grRest = meterToNeedle (Lv2Ports::gainReductionReading (0.0f));
    const auto outRest = meterToNeedle (Lv2Ports::outputLevelReading (-40.0f));
    struct Case
    {
        float meterMode;
        uint32_t port;
        float decibels;
        float rest;
    };
    const Case cases[] = {
        { 0.0f, Lv2Ports::gainReduction, 20.0f, grRest },
        { 1.0f, Lv2Ports::outputLevel, 3.0f, outRest },
    };
    for (const auto& c : cases)
    {
        // A running host sends the meters' values over and over; then it stops.
        host->portEvent (Lv2Ports::meterMode, c.meterMode);
        const auto held = meterToNeedle (c.port == Lv2Ports::gainReduction ? Lv2Ports::gainReductionReading (c.decibels)
                                                                           : Lv2Ports::outputLevelReading (c.decibels));
        EXPECT_TRUE (host->waitFor ([&] {
            host->portEvent (c.port, c.decibels);
            return sameValue (host->needlePosition(), held);
        })) << "port "
            << c.port;
        EXPECT_TRUE (host->waitFor ([&] { return host->needlePosition() == c.rest; }))
            << "port " << c.port << ": needle " << host->needlePosition() << ", rest " << c.rest;
    }

    // Stopped at rest, a switch of the meter mode shows the other meter's rest.
    host->portEvent (Lv2Ports::meterMode, 0.0f);
    EXPECT_TRUE (host->waitFor ([&] { return host->needlePosition() == grRest; })) << host->needlePosition();
}

TEST_F (Lv2UiTest, KnobDragWritesPlainValuesInsideATouch)
{
    auto host = open();
    ASSERT_TRUE (moveToControl (*host, Lv2Ports::compress));
    int x = 0, y = 0;
    ASSERT_TRUE (host->controlOnScreen (Lv2Ports::compress, x, y));
    input.press (1);
    for (int step = 1; step <= 8; ++step)
    {
        input.moveTo (x, y - step * 10);
        host->idle();
    }
    input.release (1);
    ASSERT_TRUE (waitForRelease (*host, Lv2Ports::compress));

    const auto& events = host->events;
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events.front().kind, Event::touch);
    EXPECT_EQ (events.front().value, 1.0f);
    EXPECT_EQ (events.back().kind, Event::touch);
    float previous = 0.0f;
    for (size_t i = 1; i + 1 < events.size(); ++i)
    {
        const auto& e = events[i];
        ASSERT_EQ (e.kind, Event::write) << "event " << i;
        EXPECT_EQ (e.port, (uint32_t) Lv2Ports::compress);
        EXPECT_GT (e.value, previous) << "an upward drag raises COMPRESS";
        EXPECT_LE (e.value, 48.0f);
        EXPECT_NEAR (e.value * 10.0f, std::round (e.value * 10.0f), 1.0e-3f) << "on the parameter's 0.1 dB steps";
        previous = e.value;
    }
    EXPECT_TRUE (sameValue (host->shownValue (Lv2Ports::compress), previous));
}

TEST_F (Lv2UiTest, PowerClickWritesEnabledAsOneTouch)
{
    auto host = open();
    for (const auto expected : { 0.0f, 1.0f })
    {
        host->events.clear();
        click (*host, Lv2Ports::enabled);
        ASSERT_TRUE (waitForRelease (*host, Lv2Ports::enabled));
        const auto& events = host->events;
        ASSERT_EQ (events.size(), 3u);
        EXPECT_EQ (events[0].kind, Event::touch);
        EXPECT_EQ (events[0].value, 1.0f);
        EXPECT_EQ (events[1].kind, Event::write);
        EXPECT_EQ (events[1].port, (uint32_t) Lv2Ports::enabled);
        EXPECT_EQ (events[1].value, expected);
        EXPECT_EQ (events[2].kind, Event::touch);
        for (const auto& e : events)
            EXPECT_EQ (e.port, (uint32_t) Lv2Ports::enabled);
    }
}

// The panel's right-click menu, worked with the keyboard as a user may: the first factory
// preset sets the three ports, each inside a touch, and leaves POWER and the meter mode alone.
TEST_F (Lv2UiTest, APresetChosenFromThePanelsMenuWritesTheThreePorts)
{
    auto host = open();
    const auto& preset = FactoryPresets::presets[0];
    host->portEvent (Lv2Ports::compress, 47.0f);
    host->portEvent (Lv2Ports::makeup, 30.0f);
    host->portEvent (Lv2Ports::timing, (float) ((preset.timing + 1) % ParameterTable::numTimingChoices));
    host->idle();

    const auto before = input.popupsOnScreen();
    ASSERT_TRUE (openPresetsMenu (*host));
    tap ("Return", *host);
    ASSERT_TRUE (waitForRelease (*host, Lv2Ports::timing));

    std::vector<std::pair<uint32_t, float>> writes;
    for (const auto& e : eventsOfKind (*host, Event::write))
        writes.emplace_back (e.port, e.value);
    const std::vector<std::pair<uint32_t, float>> expected = {
        { Lv2Ports::compress, ParameterTable::compress.legalValue (preset.compress) },
        { Lv2Ports::makeup, ParameterTable::makeup.legalValue (preset.makeup) },
        { Lv2Ports::timing, (float) preset.timing },
    };
    EXPECT_EQ (writes, expected);
    EXPECT_EQ (eventsOfKind (*host, Event::touch).size(), 6u);
    EXPECT_TRUE (host->waitFor ([&] { return input.popupsOnScreen() == before; })) << "the menu closes";
}

// "Save as preset..." from the real menu asks for the name inside the embedded window, which
// takes the keys typed for it as soon as it opens.
TEST_F (Lv2UiTest, APresetIsSavedWithANameTypedIntoTheWindow)
{
    auto host = open();
    host->portEvent (Lv2Ports::compress, 21.5f);
    host->portEvent (Lv2Ports::makeup, -3.0f);
    host->portEvent (Lv2Ports::timing, 2.0f);
    host->idle();

    const auto before = input.popupsOnScreen();
    ASSERT_TRUE (openPresetsMenu (*host));
    // Up from the first item wraps past the disabled "Delete" to "Save as preset...".
    tap ("Up", *host);
    tap ("Return", *host);
    ASSERT_TRUE (host->waitFor ([&] { return input.popupsOnScreen() == before; })) << "the menu closes";

    // Typed at once, without a click into the field: the right-click gave a read-out the keys,
    // and the window's focus event that comes in after the menu closed must not hand them back.
    input.type ("vox");
    tap ("Return", *host);
    const UserPresetStore store;
    ASSERT_TRUE (host->waitFor ([&] { return store.exists ("vox"); }));
    const auto presets = store.read().presets;
    ASSERT_EQ (presets.size(), 1u);
    EXPECT_EQ (presets[0].compress, 21.5f);
    EXPECT_EQ (presets[0].makeup, -3.0f);
    EXPECT_EQ (presets[0].timing, 2);
    EXPECT_TRUE (eventsOfKind (*host, Event::write).empty()) << "saving changes no value";
}

TEST_F (Lv2UiTest, ClicksWriteWithoutTheTouchFeature)
{
    UiHost::Options options = stereo();
    options.offerTouch = false;
    auto host = open (options);
    click (*host, Lv2Ports::enabled);
    ASSERT_TRUE (host->waitFor ([&] { return ! host->events.empty(); }));
    EXPECT_EQ (host->events[0].kind, Event::write);
    EXPECT_EQ (host->events[0].value, 0.0f);
}

// The size the user chose last, told to the host as the window opens; a host's resize is
// snapped to the nearest size the window offers and is not kept as the user's choice.
TEST_F (Lv2UiTest, OpensAtTheUsersSizeAndSnapsTheHostsResize)
{
    for (const auto percent : { 100, 125, 150, 200 })
    {
        ASSERT_TRUE (writeWindowSize (getSettingsFile(), percent));
        auto host = open();
        const auto expected = sizeAt (percent);
        EXPECT_EQ (host->windowSize(), percent);
        ASSERT_FALSE (host->requestedSizes.empty());
        EXPECT_EQ (host->requestedSizes.back(), expected) << percent << " %";
        int width = 0, height = 0;
        EXPECT_TRUE (host->waitFor ([&] { return host->widgetSize (width, height) && std::make_pair (width, height) == expected; }))
            << percent << " %: the X window is " << width << " x " << height;
    }

    struct Resize
    {
        int width, height, snappedTo;
    };
    const Resize resizes[] = {
        { sizeAt (200).first + 40, sizeAt (200).second + 40, 200 },
        { sizeAt (125).first + 5, sizeAt (125).second, 125 },
        { sizeAt (100).first - 30, 50, 100 },
        // The size it has: nothing changes, the host hears the size again.
        { sizeAt (100).first + 10, sizeAt (100).second, 100 },
    };
    auto host = open();
    for (const auto& r : resizes)
    {
        host->requestedSizes.clear();
        EXPECT_EQ (host->resizeWindow (r.width, r.height), 0);
        EXPECT_TRUE (host->waitFor ([&] { return ! host->requestedSizes.empty(); })) << r.width;
        EXPECT_EQ (host->requestedSizes.back(), sizeAt (r.snappedTo)) << r.width << " x " << r.height;
        EXPECT_EQ (host->windowSize(), r.snappedTo);
    }
    EXPECT_EQ (readWindowSize (getSettingsFile()), 200) << "the last size the user chose";
}

// The host's display scale in the options feature multiplies the user's window size; without
// urid:map the window cannot read the option and stays at scale 1.
TEST_F (Lv2UiTest, OpensAtTheHostsScaleTimesTheUsersSize)
{
    struct Case
    {
        int percent;
        std::optional<float> offered;
        bool offerMap;
        float expected;
    };
    const Case cases[] = {
        { 100, std::nullopt, true, 1.0f },
        { 100, 2.0f, true, 2.0f },
        { 125, 2.0f, true, 2.0f },
        { 200, 1.5f, true, 1.5f },
        { 150, 0.0f, true, 1.0f }, // refused
        { 150, 2.0f, false, 1.0f },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (writeWindowSize (getSettingsFile(), c.percent));
        auto options = stereo();
        options.scaleFactor = c.offered;
        options.offerMap = c.offerMap;
        UiHost host (options);
        const auto label = std::to_string (c.percent) + " % at scale " + std::to_string (c.offered.value_or (-1.0f))
                           + (c.offerMap ? "" : " without urid:map");
        ASSERT_TRUE (host.waitUntilShown()) << label;
        ASSERT_TRUE (host.hasOptionsInterface());

        const auto expected = sizeAt (c.percent, c.expected);
        EXPECT_EQ (host.windowSize(), c.percent) << label;
        EXPECT_EQ (host.requestedSizes.back(), expected) << label;
        EXPECT_TRUE (waitForWidgetSize (host, expected)) << label;
        if (c.offerMap)
            EXPECT_EQ (host.scaleFactor(), c.expected) << label;
        else
        {
            EXPECT_EQ (host.scaleFactor(), std::nullopt) << label;
            host.requestedSizes.clear();
            EXPECT_NE (host.setScaleFactor (2.0f), (uint32_t) LV2_OPTIONS_SUCCESS);
            host.idle();
            EXPECT_TRUE (host.requestedSizes.empty()) << label;
        }
    }
}

// A host changes the scale while the window is open (the options interface's set): the window
// grows or shrinks, tells the host its new size, takes input where it draws its controls and
// snaps the host's resizes to its sizes at that scale. Values no display has are refused.
TEST_F (Lv2UiTest, FollowsTheHostsScaleThroughTheOptionsInterface)
{
    auto host = open();
    ASSERT_TRUE (host->hasOptionsInterface());
    for (const auto scale : { 2.0f, 1.0f, 1.5f })
    {
        host->requestedSizes.clear();
        EXPECT_EQ (host->setScaleFactor (scale), (uint32_t) LV2_OPTIONS_SUCCESS);
        EXPECT_TRUE (host->waitFor ([&] { return ! host->requestedSizes.empty(); })) << scale;
        EXPECT_EQ (host->requestedSizes.back(), sizeAt (100, scale)) << scale;
        EXPECT_TRUE (waitForWidgetSize (*host, sizeAt (100, scale))) << scale;
        EXPECT_EQ (host->scaleFactor(), scale);
    }

    // At 1.5 the whole window is on the test's screen.
    click (*host, Lv2Ports::enabled);
    ASSERT_TRUE (waitForRelease (*host, Lv2Ports::enabled)) << "POWER takes a click where it is drawn at scale 1.5";
    EXPECT_EQ (eventsOfKind (*host, Event::write).at (0).value, 0.0f);

    host->requestedSizes.clear();
    EXPECT_EQ (host->resizeWindow (sizeAt (125, 1.5f).first + 5, sizeAt (125, 1.5f).second), 0);
    EXPECT_TRUE (host->waitFor ([&] { return ! host->requestedSizes.empty(); }));
    EXPECT_EQ (host->requestedSizes.back(), sizeAt (125, 1.5f));
    EXPECT_EQ (host->windowSize(), 125);

    struct Refused
    {
        float value;
        const char* type;
    };
    const Refused refused[] = {
        { 0.0f, LV2_ATOM__Float },
        { -2.0f, LV2_ATOM__Float },
        { std::numeric_limits<float>::quiet_NaN(), LV2_ATOM__Float },
        { std::numeric_limits<float>::infinity(), LV2_ATOM__Float },
        { 100.0f, LV2_ATOM__Float },
        { 1.0f, LV2_ATOM__Int },
    };
    host->requestedSizes.clear();
    for (const auto& r : refused)
        EXPECT_EQ (host->setScaleFactor (r.value, r.type), (uint32_t) LV2_OPTIONS_ERR_BAD_VALUE) << r.value << " " << r.type;
    EXPECT_EQ (host->setOption ("http://lv2plug.in/ns/ext/parameters#sampleRate", 44100.0f), (uint32_t) LV2_OPTIONS_ERR_BAD_KEY);
    host->idle();
    EXPECT_TRUE (host->requestedSizes.empty());
    EXPECT_EQ (host->scaleFactor(), 1.5f);
    EXPECT_TRUE (waitForWidgetSize (*host, sizeAt (125, 1.5f)));
}

TEST_F (Lv2UiTest, TwoWindowsAtOnceEachWithItsOwnPorts)
{
    auto first = open();
    auto second = open();

    first->portEvent (Lv2Ports::compress, 12.0f);
    second->portEvent (Lv2Ports::compress, 30.0f);
    EXPECT_TRUE (first->waitFor ([&] {
        return sameValue (first->shownValue (Lv2Ports::compress), 12.0f) && sameValue (second->shownValue (Lv2Ports::compress), 30.0f);
    }));

    // Both windows share the host's thread: the second one's idle runs the first one's events too.
    click (*second, Lv2Ports::enabled);
    ASSERT_TRUE (waitForRelease (*second, Lv2Ports::enabled));
    EXPECT_TRUE (first->events.empty());

    first.reset();
    second->portEvent (Lv2Ports::makeup, 6.0f);
    EXPECT_TRUE (second->waitFor ([&] { return sameValue (second->shownValue (Lv2Ports::makeup), 6.0f); }));
    second->events.clear();
    click (*second, Lv2Ports::enabled);
    EXPECT_TRUE (waitForRelease (*second, Lv2Ports::enabled)) << "input reaches the window left open";
}

int numOpenFiles()
{
    const std::filesystem::directory_iterator files ("/proc/self/fd");
    return (int) std::distance (begin (files), end (files));
}

// Each round opens the only window, so JUCE starts and shuts down every time: in the first
// half the host unloads the binary after each round, in the second half it stays loaded, as
// hosts that keep their modules have it. Either way the window gets its port events and X
// input, and no round leaves a file (an X connection) open.
TEST_F (Lv2UiTest, OpensAndClosesTwentyTimes)
{
    const auto filesBefore = numOpenFiles();
    void* heldBinary = nullptr;

    for (int round = 0; round < 20; ++round)
    {
        if (round == 10)
            heldBinary = dlopen (ZOLQJR_LV2_UI_BINARY, RTLD_NOW | RTLD_LOCAL);

        auto host = open();
        ASSERT_TRUE (host->isOpen()) << "round " << round;
        host->portEvent (Lv2Ports::compress, (float) round);
        EXPECT_TRUE (host->waitFor ([&] { return sameValue (host->shownValue (Lv2Ports::compress), (float) round); }))
            << "round " << round;
        if (round % 5 == 4)
        {
            click (*host, Lv2Ports::enabled);
            EXPECT_TRUE (waitForRelease (*host, Lv2Ports::enabled)) << "round " << round;
        }
    }

    ASSERT_NE (heldBinary, nullptr);
    dlclose (heldBinary);
    EXPECT_EQ (numOpenFiles(), filesBefore);
}
} // namespace
