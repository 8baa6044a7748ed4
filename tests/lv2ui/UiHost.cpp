/*
 * Opens the built LV2 window inside an X window of the host's own and drives it on the calling
 * thread. The constructor goes from display to parent window, library, features and instantiate,
 * and returns at the first step that fails, leaving the later pointers null. What the window calls
 * back lands in events and requestedSizes, through the UiHost pointer it was handed as controller
 * or feature handle. Calls that go through the probe, port_event or the option and resize tables
 * use those pointers unchecked, so a caller asks isOpen() first, and hasOptionsInterface() before
 * using options.
 */
#include "tests/lv2ui/UiHost.h"

#include "lv2/ui/UiProbe.h"
#include "tests/common/WaitUntil.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

namespace
{
// A host keeps going through harmless X errors (a window gone before a request about it), as
// GTK's handler does for the hosts that embed LV2 windows.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

// Holds the X and LV2 types so that the header needs neither. map keeps a pointer to this object,
// so it has to stay at one address; the unique_ptr sees to that.
struct UiHost::Native
{
    void* library = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    const LV2UI_Resize* uiResize = nullptr;
    const UiProbe::Interface* probe = nullptr;

    Display* display = nullptr;
    Window parent = 0;

    const LV2_Options_Interface* options = nullptr;

    // Members rather than constructor locals, as the window may call through them for as long as
    // it lives.
    LV2UI_Resize hostResize {};
    LV2UI_Touch hostTouch {};

    // urid:map: URIDs counted from 1 in the order first asked for.
    std::map<std::string, LV2_URID> urids;
    // emplace leaves a known URI alone, so asking again gives the same number: the first URI gets
    // 1, the second 2, the first again 1. Zero is never given out; LV2 keeps it for no URID, and
    // the option lists end on it.
    LV2_URID_Map map { this, [] (LV2_URID_Map_Handle self, const char* uri) {
                          auto& known = static_cast<Native*> (self)->urids;
                          return known.emplace (uri, (LV2_URID) known.size() + 1).first->second;
                      } };
    LV2_URID urid (const char* uri) { return map.map (map.handle, uri); }

    // Sends one option. The window gets a pointer to this call's own parameter, valid only until
    // set returns. The size stays that of a float whatever typeUri says.
    uint32_t set (const char* keyUri, float value, const char* typeUri)
    {
        const LV2_Options_Option list[] = { { LV2_OPTIONS_INSTANCE, 0, urid (keyUri), sizeof (float), urid (typeUri), &value },
                                            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        return options->set (handle, list);
    }
};

UiHost::UiHost (const Options& options)
    : native (std::make_unique<Native>())
{
    auto& n = *native;
    // The handler holds for the whole process. Xlib's default one would end the process on such an
    // error.
    XSetErrorHandler (ignoreXError);
    n.display = XOpenDisplay (nullptr);
    if (n.display == nullptr)
        return;

    n.parent = XCreateSimpleWindow (n.display, DefaultRootWindow (n.display), 0, 0, 1200, 900, 0, 0, 0);
    XMapWindow (n.display, n.parent);
    // The server must know the parent before the window names it over another connection.
    XSync (n.display, False);

    // RTLD_NOW makes an unresolved symbol fail here, as a null library, rather than in the middle
    // of a later call.
    n.library = dlopen (ZOLQJR_LV2_UI_BINARY, RTLD_NOW | RTLD_LOCAL);
    if (n.library == nullptr)
        return;
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction> (dlsym (n.library, "lv2ui_descriptor"));
    n.descriptor = entry != nullptr ? entry (0) : nullptr;
    if (n.descriptor == nullptr)
        return;

    // The request is only logged and answered with 0, success; the parent keeps its 1200 by 900.
    n.hostResize = { this, [] (LV2UI_Feature_Handle host, int width, int height) {
                        static_cast<UiHost*> (host)->requestedSizes.emplace_back (width, height);
                        return 0;
                    } };
    n.hostTouch = { this, [] (LV2UI_Feature_Handle host, uint32_t port, bool grabbed) {
                       static_cast<UiHost*> (host)->events.push_back ({ Event::touch, port, grabbed ? 1.0f : 0.0f });
                   } };

    // The feature's data is the window ID itself cast to a pointer, not the address of one.
    const LV2_Feature parentFeature { LV2_UI__parent, reinterpret_cast<void*> (n.parent) };
    const LV2_Feature idleFeature { LV2_UI__idleInterface, nullptr };
    const LV2_Feature resizeFeature { LV2_UI__resize, &n.hostResize };
    const LV2_Feature touchFeature { LV2_UI__touch, &n.hostTouch };
    const LV2_Feature mapFeature { LV2_URID__map, &n.map };
    // As hosts give it: the sample rate too, which the window does not take.
    const float sampleRate = 48000.0f;
    // Declared outside the if below because the option list keeps its address until instantiate
    // has read it.
    const float scale = options.scaleFactor.value_or (1.0f);
    std::vector<LV2_Options_Option> optionList {
        { LV2_OPTIONS_INSTANCE, 0, n.urid ("http://lv2plug.in/ns/ext/parameters#sampleRate"), sizeof (float),
          n.urid (LV2_ATOM__Float), &sampleRate }
    };
    if (options.scaleFactor)
        optionList.push_back ({ LV2_OPTIONS_INSTANCE, 0, n.urid (LV2_UI__scaleFactor), sizeof (float), n.urid (LV2_ATOM__Float), &scale });
    optionList.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    // Taken after the last push_back, since growth could move the array and leave this pointer
    // dangling.
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, optionList.data() };

    std::vector<const LV2_Feature*> features { &parentFeature, &idleFeature, &resizeFeature, &optionsFeature };
    if (options.offerTouch)
        features.push_back (&touchFeature);
    if (options.offerMap)
        features.push_back (&mapFeature);
    features.push_back (nullptr);

    // Format 0 is LV2's plain float for a control port. Writes in other formats are dropped, and
    // the value is copied as the buffer belongs to the caller.
    const auto write = [] (LV2UI_Controller host, uint32_t port, uint32_t size, uint32_t format, const void* buffer) {
        if (format == 0 && size == sizeof (float))
            static_cast<UiHost*> (host)->events.push_back ({ Event::write, port, *static_cast<const float*> (buffer) });
    };

    const std::string hostDisplay = DisplayString (n.display);
    if (options.windowDisplay)
        setenv ("DISPLAY", options.windowDisplay->c_str(), 1);
    LV2UI_Widget widget = nullptr;
    n.handle = n.descriptor->instantiate (n.descriptor, options.pluginUri.c_str(), ZOLQJR_LV2_BUNDLE_DIR, write, this,
                                          &widget, features.data());
    // Put back before the handle is checked, so that a refused instantiate does not leave the
    // process on the other display.
    setenv ("DISPLAY", hostDisplay.c_str(), 1);
    widgetWindow = reinterpret_cast<unsigned long> (widget);
    if (n.handle == nullptr)
        return;

    // extension_data gives null for an interface the window lacks. isOpen() insists on idle and
    // probe only.
    n.idle = static_cast<const LV2UI_Idle_Interface*> (n.descriptor->extension_data (LV2_UI__idleInterface));
    n.uiResize = static_cast<const LV2UI_Resize*> (n.descriptor->extension_data (LV2_UI__resize));
    n.probe = static_cast<const UiProbe::Interface*> (n.descriptor->extension_data (UiProbe::uri));
    n.options = static_cast<const LV2_Options_Interface*> (n.descriptor->extension_data (LV2_OPTIONS__interface));
}

// The order matters: cleanup runs code in the library, so it comes before dlclose, and destroying
// the parent would take an embedded child with it, so that comes after cleanup. Each check matches
// a point where the constructor may have stopped.
UiHost::~UiHost()
{
    auto& n = *native;
    if (n.handle != nullptr)
        n.descriptor->cleanup (n.handle);
    if (n.library != nullptr)
        dlclose (n.library);
    if (n.display != nullptr)
    {
        XDestroyWindow (n.display, n.parent);
        XCloseDisplay (n.display);
    }
}

bool UiHost::isOpen() const
{
    return native->handle != nullptr && native->idle != nullptr && native->probe != nullptr;
}

// Gives the window one round of its idle interface, then empties the host's event queue. Needs the
// display to have opened, even where the window did not.
void UiHost::idle()
{
    if (native->idle != nullptr)
        native->idle->idle (native->handle);
    // The host's own connection: nothing to handle but what would pile up.
    while (XPending (native->display) > 0)
    {
        XEvent event;
        XNextEvent (native->display, &event);
    }
}

bool UiHost::waitFor (const std::function<bool()>& condition)
{
    // The condition is asked after the idle call of the same round, so it sees what that call
    // changed.
    return waitUntil ([&] {
        idle();
        return condition();
    });
}

bool UiHost::waitUntilShown()
{
    // A window that did not open fails at once instead of waiting.
    return isOpen() && waitFor ([this] { return isViewable() && ! requestedSizes.empty(); });
}

void UiHost::portEvent (uint32_t port, float value)
{
    native->descriptor->port_event (native->handle, port, sizeof (float), 0, &value);
}

// Goes from host to window, the opposite way to hostResize, and returns the window's own status.
int UiHost::resizeWindow (int width, int height)
{
    return native->uiResize->ui_resize (native->handle, width, height);
}

bool UiHost::hasOptionsInterface() const
{
    return native->options != nullptr && native->options->get != nullptr && native->options->set != nullptr;
}

uint32_t UiHost::setScaleFactor (float value, const char* typeUri) { return native->set (LV2_UI__scaleFactor, value, typeUri); }

uint32_t UiHost::setOption (const char* keyUri, float value) { return native->set (keyUri, value, LV2_ATOM__Float); }

// The entry goes in with only its key set; get is to fill in size, type and value. An answer that
// is not a float counts as none. The value lies in memory the window owns, so it is copied out.
std::optional<float> UiHost::scaleFactor() const
{
    auto& n = *native;
    LV2_Options_Option list[] = { { LV2_OPTIONS_INSTANCE, 0, n.urid (LV2_UI__scaleFactor), 0, 0, nullptr },
                                  { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    if (n.options->get (n.handle, list) != LV2_OPTIONS_SUCCESS || list[0].type != n.urid (LV2_ATOM__Float)
        || list[0].size != sizeof (float) || list[0].value == nullptr)
        return std::nullopt;
    return *static_cast<const float*> (list[0].value);
}

float UiHost::shownValue (uint32_t port) const { return native->probe->shownValue (native->handle, port); }
float UiHost::needlePosition() const { return native->probe->needlePosition (native->handle); }
int UiHost::windowSize() const { return native->probe->windowSize (native->handle); }

bool UiHost::controlOnScreen (uint32_t port, int& x, int& y) const
{
    int localX = 0, localY = 0;
    // Where the probe finds no centre, the translation is skipped and x and y stay as they were.
    return native->probe->controlCentre (native->handle, port, &localX, &localY) && pointOnScreen (localX, localY, x, y);
}

// For a widget whose corner is at 100, 50 on the screen, the local point 10, 20 comes out as 110,
// 70. child is only there because Xlib demands it.
bool UiHost::pointOnScreen (int localX, int localY, int& x, int& y) const
{
    Window child = 0;
    return XTranslateCoordinates (native->display, widgetWindow, DefaultRootWindow (native->display), localX, localY,
                                  &x, &y, &child)
           != 0;
}

// IsViewable asks that the ancestors be mapped as well, so this also depends on the constructor's
// XMapWindow of the parent.
bool UiHost::isViewable() const
{
    XWindowAttributes attributes {};
    return widgetWindow != 0 && XGetWindowAttributes (native->display, widgetWindow, &attributes) != 0
           && attributes.map_state == IsViewable;
}

bool UiHost::widgetSize (int& width, int& height) const
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (native->display, widgetWindow, &attributes) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

unsigned long UiHost::parentOfWidget() const
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int numChildren = 0;
    if (XQueryTree (native->display, widgetWindow, &root, &parent, &children, &numChildren) == 0)
        return 0;
    // Xlib allocates the list of children, which the caller must free; it is null for a window
    // without any.
    if (children != nullptr)
        XFree (children);
    return parent;
}

unsigned long UiHost::parentWindow() const { return native->parent; }
