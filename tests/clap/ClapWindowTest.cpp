// The built ZOLQjr.clap's window in the tests' own CLAP host, embedded in an X window of the
// host's on an X server of its own: opened and closed again and again, sized by the host, and
// clicked, with the click's gesture reaching the host, and a preset named with the keyboard.
#include "tests/clap/ClapHost.h"
#include "tests/host/XTestInput.h"

#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None) would take.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace
{
constexpr clap_id bypassId = 0x42797073;
// The window at its standard size, and the POWER lamp's centre in it.
constexpr uint32_t standardWidth = 721, standardHeight = 296;
constexpr int powerX = 610 + 73 / 2, powerY = 211 + 76 / 2;

const ClapModule& module()
{
    static const ClapModule built (ZOLQJR_CLAP_MODULE);
    return built;
}

class ClapWindowTest : public testing::Test
{
protected:
    std::filesystem::path home;
    Display* display = nullptr;
    Window parent = 0;
    ClapHost host { module() };
    const clap_plugin_gui_t* gui = nullptr;

    void SetUp() override
    {
        // A settings file of the test's own: the window opens at its standard size.
        char folder[] = "/tmp/zolqjr-clap-home-XXXXXX";
        ASSERT_NE (mkdtemp (folder), nullptr);
        home = folder;
        setenv ("HOME", folder, 1);

        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            GTEST_SKIP() << "no X display";
        ASSERT_NE (host.plugin, nullptr) << module().error;
        gui = host.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        ASSERT_NE (gui, nullptr);
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1500, 700, 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
    }

    void TearDown() override
    {
        if (display != nullptr)
        {
            if (gui != nullptr)
                gui->destroy (host.plugin);
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
        std::filesystem::remove_all (home);
    }

    // Runs a host's timers (and so the windows' events) until the condition holds.
    bool waitFor (const std::function<bool()>& condition) { return waitFor (host, condition); }
    bool waitFor (ClapHost& timers, const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1000; ++i)
        {
            timers.runTimers();
            XSync (display, False);
            if (condition())
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return false;
    }

    // The plug-in's X window in the parent, if there is one and it is mapped.
    Window shownChild() const { return shownChild (parent); }
    Window shownChild (Window in) const
    {
        Window root = 0, parentOfChildren = 0, *children = nullptr;
        unsigned int count = 0;
        XQueryTree (display, in, &root, &parentOfChildren, &children, &count);
        Window shown = 0;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display, children[i], &attributes) && attributes.map_state == IsViewable)
                shown = children[i];
        }
        if (children != nullptr)
            XFree (children);
        return shown;
    }

    bool childHasSize (uint32_t width, uint32_t height, Window in = 0) const
    {
        XWindowAttributes attributes {};
        const auto child = shownChild (in != 0 ? in : parent);
        return child != 0 && XGetWindowAttributes (display, child, &attributes) && attributes.width == (int) width
               && attributes.height == (int) height;
    }

    bool open() { return open (host, parent); }
    bool open (ClapHost& instance, Window in)
    {
        const auto* instanceGui = instance.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
        const clap_window_t window { CLAP_WINDOW_API_X11, { .x11 = in } };
        return instanceGui->create (instance.plugin, CLAP_WINDOW_API_X11, false)
               && instanceGui->set_parent (instance.plugin, &window) && instanceGui->show (instance.plugin)
               && waitFor (instance, [this, in] { return childHasSize (standardWidth, standardHeight, in); });
    }

    // A real click on POWER in the window inside the parent.
    void clickPower (Window in)
    {
        XTestInput input;
        ASSERT_TRUE (input.isOpen());
        int x = 0, y = 0;
        Window unused = 0;
        XTranslateCoordinates (display, shownChild (in), DefaultRootWindow (display), powerX, powerY, &x, &y, &unused);
        input.moveTo (x, y);
        input.click();
    }

    static void expectOnePowerGesture (const ClapHost& instance)
    {
        ASSERT_EQ (instance.outputs.size(), 3u);
        EXPECT_EQ (instance.outputs[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
        EXPECT_EQ (instance.outputs[1].type, CLAP_EVENT_PARAM_VALUE);
        EXPECT_EQ (instance.outputs[1].value, 1.0);
        EXPECT_EQ (instance.outputs[2].type, CLAP_EVENT_PARAM_GESTURE_END);
        for (const auto& event : instance.outputs)
            EXPECT_EQ (event.id, bypassId);
    }
};
}

TEST_F (ClapWindowTest, OffersAnEmbeddedX11WindowOnly)
{
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE (gui->get_preferred_api (host.plugin, &api, &floating));
    EXPECT_STREQ (api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE (floating);
    EXPECT_TRUE (gui->is_api_supported (host.plugin, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE (gui->is_api_supported (host.plugin, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE (gui->is_api_supported (host.plugin, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE (gui->create (host.plugin, CLAP_WINDOW_API_WAYLAND, false));
    EXPECT_FALSE (gui->create (host.plugin, CLAP_WINDOW_API_X11, true));

    // JUCE's events need the host's timer: without timer-support there is no window.
    ClapHost::Options withoutTimers;
    withoutTimers.offerTimers = false;
    ClapHost other (module(), withoutTimers);
    const auto* otherGui = other.extension<clap_plugin_gui_t> (CLAP_EXT_GUI);
    EXPECT_FALSE (otherGui->create (other.plugin, CLAP_WINDOW_API_X11, false));
}

TEST_F (ClapWindowTest, OpensAndClosesTwentyTimes)
{
    ASSERT_TRUE (host.activate (48000.0, 512));
    std::vector<std::vector<float>> audio (2, std::vector<float> (512));
    for (int round = 0; round < 20; ++round)
    {
        ASSERT_TRUE (open()) << "round " << round;
        uint32_t width = 0, height = 0;
        ASSERT_TRUE (gui->get_size (host.plugin, &width, &height));
        EXPECT_EQ (width, standardWidth);
        EXPECT_EQ (height, standardHeight);
        EXPECT_EQ (host.timers.size(), 1u);
        ASSERT_TRUE (host.processSignal (audio, 512, {}));

        gui->destroy (host.plugin);
        EXPECT_TRUE (host.timers.empty()) << "round " << round;
        ASSERT_TRUE (waitFor ([this] { return shownChild() == 0; })) << "round " << round;
    }
    uint32_t width = 0, height = 0;
    EXPECT_FALSE (gui->get_size (host.plugin, &width, &height)) << "a size without a window";
}

// A host's size snaps to the nearest of the window's sizes (100, 125, 150 and 200 %), keeping its
// proportions; the host asked for it, so the window asks for nothing back.
TEST_F (ClapWindowTest, HostSizesSnapToTheWindowSizes)
{
    ASSERT_TRUE (open());
    clap_gui_resize_hints_t hints {};
    ASSERT_TRUE (gui->get_resize_hints (host.plugin, &hints));
    EXPECT_TRUE (hints.preserve_aspect_ratio);
    EXPECT_EQ (hints.aspect_ratio_width * standardHeight, hints.aspect_ratio_height * standardWidth);
    ASSERT_TRUE (gui->can_resize (host.plugin));

    struct Case
    {
        uint32_t width, height, snappedWidth, snappedHeight;
    };
    const Case cases[] = {
        { 900, 400, 901, 370 },
        { 1000, 100, 1081, 444 },
        { 5000, 5000, 1442, 592 },
        { 10, 10, 721, 296 },
    };
    for (const auto& c : cases)
    {
        uint32_t width = c.width, height = c.height;
        ASSERT_TRUE (gui->adjust_size (host.plugin, &width, &height));
        EXPECT_EQ (width, c.snappedWidth) << c.width;
        EXPECT_EQ (height, c.snappedHeight) << c.width;
        ASSERT_TRUE (gui->set_size (host.plugin, c.width, c.height));
        ASSERT_TRUE (gui->get_size (host.plugin, &width, &height));
        EXPECT_EQ (width, c.snappedWidth) << c.width;
        EXPECT_EQ (height, c.snappedHeight) << c.width;
        EXPECT_TRUE (waitFor ([&] { return childHasSize (c.snappedWidth, c.snappedHeight); })) << c.width;
    }
    EXPECT_TRUE (host.resizeRequests.empty());
}

// A click on POWER is one gesture the host hears of (begin, the value, end), with a flush asked
// for; a value the host sets is shown and never sent back.
TEST_F (ClapWindowTest, AClickOnPowerReachesTheHostAsAGesture)
{
    ASSERT_TRUE (open());
    clickPower (parent);
    ASSERT_TRUE (waitFor ([this] { return host.flushRequests > 0; }));
    host.flush();
    expectOnePowerGesture (host);
    EXPECT_EQ (host.value (bypassId), 1.0);
    EXPECT_GT (host.dirtyMarks, 0);

    host.outputs.clear();
    host.flush ({ { bypassId, 0.0 } });
    // Long enough for the lamp's 100 ms poll to take the host's value.
    for (int i = 0; i < 30; ++i)
        waitFor ([] { return true; }), std::this_thread::sleep_for (std::chrono::milliseconds (10));
    host.flush();
    EXPECT_TRUE (host.outputs.empty());
    EXPECT_EQ (host.value (bypassId), 0.0);
}

// Two instances' windows open at once share JUCE's loop; closing one leaves the other working,
// driven by its own host's timer alone.
TEST_F (ClapWindowTest, AWindowKeepsWorkingWhenAnotherCloses)
{
    ClapHost second (module());
    ASSERT_NE (second.plugin, nullptr);
    const auto secondParent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 400, 800, 400, 0, 0, 0);
    XMapWindow (display, secondParent);
    XSync (display, False);

    ASSERT_TRUE (open());
    ASSERT_TRUE (open (second, secondParent));
    gui->destroy (host.plugin);
    ASSERT_TRUE (waitFor (second, [this] { return shownChild() == 0; }));

    clickPower (secondParent);
    ASSERT_TRUE (waitFor (second, [&second] { return second.flushRequests > 0; }));
    second.flush();
    expectOnePowerGesture (second);
    EXPECT_TRUE (host.outputs.empty());

    second.extension<clap_plugin_gui_t> (CLAP_EXT_GUI)->destroy (second.plugin);
    XDestroyWindow (display, secondParent);
}

// "Save as preset..." from the window's right-click menu, worked with the keyboard: the name
// typed as soon as the dialog opens, with no click into it, names the preset written, and
// saving changes no value.
TEST_F (ClapWindowTest, APresetIsSavedWithANameTypedAtOnce)
{
    ASSERT_TRUE (open());
    XTestInput input;
    ASSERT_TRUE (input.isOpen());
    const auto tap = [&] (const char* key) {
        input.keyDown (key);
        waitFor ([] { return true; });
        input.keyUp (key);
        waitFor ([] { return true; });
    };

    // The panel above the COMPRESS knob.
    int x = 0, y = 0;
    Window unused = 0;
    XTranslateCoordinates (display, shownChild(), DefaultRootWindow (display), 145, 36, &x, &y, &unused);
    input.moveTo (x, y);
    const auto before = input.popupsOnScreen();
    input.click (3);
    ASSERT_TRUE (waitFor ([&] { return input.popupsOnScreen() > before; }));
    // Up from the top wraps to the last item, "Presets"; Right opens it with the first factory
    // preset lit; Up from there wraps past the disabled "Delete" to "Save as preset...".
    tap ("Up");
    tap ("Right");
    ASSERT_TRUE (waitFor ([&] { return input.popupsOnScreen() > before + 1; }));
    tap ("Up");
    tap ("Return");
    ASSERT_TRUE (waitFor ([&] { return input.popupsOnScreen() == before; })) << "the menu closes";

    input.type ("vox");
    tap ("Return");
    EXPECT_TRUE (waitFor ([&] {
        return std::filesystem::exists (home / ".config/Quillmoor/ZOLQjr/Presets/vox.zolqjrpreset");
    })) << "the name typed reached the dialog";
    host.flush();
    EXPECT_TRUE (host.outputs.empty());
}
