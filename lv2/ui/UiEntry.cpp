// The window's LV2 entry point: one X11 window for both plug-ins of the bundle.

#include "lv2/Lv2Features.h"
#include "lv2/Lv2Ports.h"
#include "lv2/ui/Lv2Ui.h"
#include "lv2/ui/UiProbe.h"
#include "hostwindow/XErrorTrap.h"

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <memory>

namespace
{
// The handle is the Lv2Ui pointer that instantiate() released, so each callback can cast it
// straight back.
Lv2Ui& uiOf (LV2UI_Handle handle) { return *static_cast<Lv2Ui*> (handle); }

LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char* pluginUri, const char*, LV2UI_Write_Function write,
                          LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    // Only the bundle's two plug-ins are accepted. The write function and the place for the widget
    // are required, since both are used without further checks.
    if (pluginUri == nullptr || write == nullptr || widget == nullptr
        || (std::strcmp (pluginUri, Lv2Ports::stereoUri) != 0 && std::strcmp (pluginUri, Lv2Ports::monoUri) != 0))
        return nullptr;

    Lv2Ui::HostFeatures host;
    // The ui:parent feature's data is the window id itself in the form of a pointer, not the
    // address of one, so it is passed on without being read.
    host.parentWindow = const_cast<void*> (findLv2Feature (features, LV2_UI__parent));
    host.resize = static_cast<const LV2UI_Resize*> (findLv2Feature (features, LV2_UI__resize));
    host.touch = static_cast<const LV2UI_Touch*> (findLv2Feature (features, LV2_UI__touch));
    host.map = static_cast<const LV2_URID_Map*> (findLv2Feature (features, LV2_URID__map));
    host.options = static_cast<const LV2_Options_Option*> (findLv2Feature (features, LV2_OPTIONS__options));

    // Declared before the window, so it is destroyed after it: the trap also covers the window's
    // destruction on the refusal below.
    const XErrorTrap trap;
    auto ui = std::make_unique<Lv2Ui> (write, controller, host);
    // No X window where the window's own connection to the display failed: refused, rather
    // than handing the host window 0 to embed.
    if (ui->widget() == nullptr)
        return nullptr;
    *widget = ui->widget();
    // Ownership passes to the host here and comes back in cleanup(), which deletes the window.
    return ui.release();
}

void cleanup (LV2UI_Handle handle)
{
    // The trap lasts until the end of the function, so it covers the whole teardown.
    const XErrorTrap trap;
    delete &uiOf (handle);
}

void portEvent (LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    const XErrorTrap trap;
    uiOf (handle).portEvent (port, bufferSize, format, buffer);
}

const void* extensionData (const char* uri)
{
    // The tables are static because the host keeps the pointers after this call. They hold nothing
    // of any one window: each function finds its window from the handle it is given.
    static const LV2UI_Idle_Interface idle { [] (LV2UI_Handle handle) {
        const XErrorTrap trap;
        return uiOf (handle).idle();
    } };
    // The host passes the window's handle as the first argument.
    static const LV2UI_Resize resize { nullptr, [] (LV2UI_Feature_Handle handle, int width, int height) {
                                          const XErrorTrap trap;
                                          return uiOf (handle).resizeFromHost (width, height);
                                      } };
    // The host's display scale (ui:scaleFactor) while the window is open.
    static const LV2_Options_Interface options {
        [] (LV2_Handle handle, LV2_Options_Option* list) { return uiOf (handle).getOptions (list); },
        [] (LV2_Handle handle, const LV2_Options_Option* list) {
            // The options interface is shared with plug-ins and names its argument LV2_Handle, but
            // for a window's extension data it is the window's handle, so uiOf() applies.
            const XErrorTrap trap;
            return uiOf (handle).setOptions (list);
        },
    };
    // The functions are matched to the members of UiProbe::Interface by position, so both must
    // keep the same order.
    static const UiProbe::Interface probe {
        [] (LV2UI_Handle handle, uint32_t port) { return uiOf (handle).shownValue (port); },
        [] (LV2UI_Handle handle) { return uiOf (handle).needlePosition(); },
        [] (LV2UI_Handle handle, uint32_t port, int* x, int* y) { return uiOf (handle).controlCentre (port, *x, *y); },
        [] (LV2UI_Handle handle) { return uiOf (handle).windowSize(); },
    };

    if (std::strcmp (uri, LV2_UI__idleInterface) == 0)
        return &idle;
    if (std::strcmp (uri, LV2_UI__resize) == 0)
        return &resize;
    if (std::strcmp (uri, LV2_OPTIONS__interface) == 0)
        return &options;
    if (std::strcmp (uri, UiProbe::uri) == 0)
        return &probe;
    // Null tells the host that the extension is not supported.
    return nullptr;
}
} // namespace

// Hosts count the index up from 0 until they get null, so the bundle offers a single window. The
// descriptor is static because the host uses it after this returns.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor descriptor { Lv2Ports::uiUri, instantiate, cleanup, portEvent, extensionData };
    return index == 0 ? &descriptor : nullptr;
}
