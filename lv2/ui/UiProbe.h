#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>

/** A look into an open window, for the tests' host: the window gives it as extension data
    under this URI. Hosts have no use for it. */
namespace UiProbe
{
inline constexpr const char* uri = "https://quillmoor.com/plugins/zolqjr#ui-probe";

struct Interface
{
    /** What the window's control of an input port shows, in the port's units; NaN for a port
        without a control. */
    float (*shownValue) (LV2UI_Handle ui, uint32_t port);
    /** The needle's position: 0 at the left end of the scale, 1 at the right end. */
    float (*needlePosition) (LV2UI_Handle ui);
    /** The centre of a port's control in the window's pixels; false for a port without one. */
    bool (*controlCentre) (LV2UI_Handle ui, uint32_t port, int* x, int* y);
    /** The window size in percent of the standard one. */
    int (*windowSize) (LV2UI_Handle ui);
};
}
