// The CLAP entry point: the factory of the one plug-in, and the host's calls on an instance
// handed to its ClapPlugin.

#include "clap/ClapPlugin.h"
#include "hostwindow/XErrorTrap.h"

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/latency.h>
#include <clap/plugin-factory.h>

#include <cstring>
#include <new>

namespace
{
// The host's object, and the instance behind it.
struct Instance
{
    // The host gets a pointer to this member, and its plugin_data points back to the enclosing
    // Instance. An Instance therefore has to stay at the address where createPlugin allocated it.
    clap_plugin_t clap;
    ClapPlugin plugin;
};

// Relies on plugin_data, which createPlugin fills before the host sees the pointer. Neither helper
// checks for null.
Instance& instanceOf (const clap_plugin_t* plugin) { return *static_cast<Instance*> (plugin->plugin_data); }
ClapPlugin& pluginOf (const clap_plugin_t* plugin) { return instanceOf (plugin).plugin; }

// CLAP reads this list up to the null pointer, so new features go before it.
const char* features[] = { CLAP_PLUGIN_FEATURE_AUDIO_EFFECT, CLAP_PLUGIN_FEATURE_COMPRESSOR, CLAP_PLUGIN_FEATURE_MONO,
                           CLAP_PLUGIN_FEATURE_STEREO, nullptr };

// The fields are positional: after the id and name come vendor, URL, manual URL, support URL,
// version and description. Each instance's desc and the factory point at this object, so it has to
// outlive them all.
const clap_plugin_descriptor_t descriptor {
    CLAP_VERSION_INIT,
    ZOLQJR_CLAP_ID,
    "ZOLQjr",
    "Quillmoor",
    "https://quillmoor.com",
    "",
    "",
    ZOLQJR_VERSION,
    "Stereo/mono variable-mu tube compressor",
    features,
};

// One stereo port each way, processed in place; a host that gives one channel in and out gets
// the mono compressor.
uint32_t audioPortCount (const clap_plugin_t*, bool) { return 1; }
// Describes port 0 of either direction. Index 1 and above give false, in step with the count of 1
// above.
bool audioPortGet (const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info)
{
    if (index != 0 || info == nullptr)
        return false;
    *info = {};
    info->id = 0;
    // strncpy writes no terminator when it fills its limit. The struct was zeroed above and the
    // limit leaves out the last byte, so the name always ends in a null.
    std::strncpy (info->name, isInput ? "Input" : "Output", sizeof (info->name) - 1);
    // The 64-bit flag lets the host hand over double buffers, so ClapPlugin::process has to take
    // those as well as float ones.
    info->flags = CLAP_AUDIO_PORT_IS_MAIN | CLAP_AUDIO_PORT_SUPPORTS_64BITS;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    // Names the port of the opposite direction that may share its buffer. Both ports have id 0, so
    // input and output pair with each other, and processing must cope with reading and writing the
    // same memory.
    info->in_place_pair = 0;
    return true;
}
const clap_plugin_audio_ports_t audioPorts { audioPortCount, audioPortGet };

// A positional table: count, info, value, value to text, text to value, flush. The host asks for
// info by index but for everything else by id, so the text calls go through indexOf first.
const clap_plugin_params_t params {
    [] (const clap_plugin_t*) { return ClapParameters::count; },
    [] (const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
        return info != nullptr && pluginOf (plugin).getParameters().getInfo (index, *info);
    },
    [] (const clap_plugin_t* plugin, clap_id id, double* value) {
        return value != nullptr && pluginOf (plugin).getValue (id, *value);
    },
    [] (const clap_plugin_t* plugin, clap_id id, double value, char* display, uint32_t size) {
        const auto& parameters = pluginOf (plugin).getParameters();
        const auto index = parameters.indexOf (id);
        // An unknown id stops here, before the empty optional is dereferenced.
        return index.has_value() && parameters.valueToText (*index, value, display, size);
    },
    [] (const clap_plugin_t* plugin, clap_id id, const char* display, double* value) {
        const auto& parameters = pluginOf (plugin).getParameters();
        const auto index = parameters.indexOf (id);
        // The value pointer is checked here because it is turned into a reference; textToValue
        // itself rejects a null display.
        return index.has_value() && value != nullptr && parameters.textToValue (*index, display, *value);
    },
    [] (const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t* out) {
        // CLAP hosts use flush to pass parameter events while no process call is running; it may
        // come on the audio thread when the plug-in is active.
        pluginOf (plugin).flush (in, out);
    },
};

const clap_plugin_state_t state {
    [] (const clap_plugin_t* plugin, const clap_ostream_t* stream) {
        return stream != nullptr && pluginOf (plugin).saveState (*stream);
    },
    [] (const clap_plugin_t* plugin, const clap_istream_t* stream) {
        return stream != nullptr && pluginOf (plugin).loadState (*stream);
    },
};

// Zero tells the host to make no delay compensation. Anything that delayed the signal would have
// to be reported here.
const clap_plugin_latency_t latency { [] (const clap_plugin_t*) -> uint32_t { return 0; } };

bool isEmbeddedX11 (const char* api, bool isFloating)
{
    // The null test has to come before strcmp. Floating windows are refused for every API.
    return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
}

// Every call that can reach the X server holds an XErrorTrap.
const clap_plugin_gui_t gui {
    [] (const clap_plugin_t*, const char* api, bool isFloating) { return isEmbeddedX11 (api, isFloating); },
    [] (const clap_plugin_t*, const char** api, bool* isFloating) {
        // The preference offered here must be a combination that isEmbeddedX11 accepts, since the
        // host will pass it back when it creates the window.
        if (api == nullptr || isFloating == nullptr)
            return false;
        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    },
    [] (const clap_plugin_t* plugin, const char* api, bool isFloating) {
        // Declared first, so that it is still in place while the return expression creates the
        // window.
        const XErrorTrap trap;
        return isEmbeddedX11 (api, isFloating) && pluginOf (plugin).createWindow();
    },
    [] (const clap_plugin_t* plugin) {
        const XErrorTrap trap;
        pluginOf (plugin).destroyWindow();
    },
    // The window's sizes are its own; the host's scale is not taken.
    [] (const clap_plugin_t*, double) { return false; },
    [] (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
        auto* window = pluginOf (plugin).getWindow();
        if (window == nullptr || width == nullptr || height == nullptr)
            return false;
        window->getSize (*width, *height);
        return true;
    },
    [] (const clap_plugin_t*) { return true; },
    // Every size keeps the window's proportions.
    [] (const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints) {
        auto* window = pluginOf (plugin).getWindow();
        if (window == nullptr || hints == nullptr)
            return false;
        uint32_t width = 0, height = 0;
        // The current size doubles as the aspect ratio. The three flags allow horizontal and
        // vertical resizing and ask for the ratio to be kept; a window of 800 by 400 would thus
        // announce 2:1.
        window->getSize (width, height);
        *hints = { true, true, true, width, height };
        return true;
    },
    [] (const clap_plugin_t* plugin, uint32_t* width, uint32_t* height) {
        auto* window = pluginOf (plugin).getWindow();
        if (window == nullptr || width == nullptr || height == nullptr)
            return false;
        // Works on the host's own variables: the proposed size goes in and the corrected one comes
        // back through them. No trap is held here, so adjustSize has to stay free of X requests.
        window->adjustSize (*width, *height);
        return true;
    },
    [] (const clap_plugin_t* plugin, uint32_t width, uint32_t height) {
        const XErrorTrap trap;
        auto* window = pluginOf (plugin).getWindow();
        if (window == nullptr)
            return false;
        window->setSize (width, height);
        return true;
    },
    [] (const clap_plugin_t* plugin, const clap_window_t* parent) {
        const XErrorTrap trap;
        auto* window = pluginOf (plugin).getWindow();
        // The window handle is a union in CLAP, so x11 may be read only once the API name has
        // matched. An id of 0 is no window.
        if (window == nullptr || parent == nullptr || parent->api == nullptr
            || std::strcmp (parent->api, CLAP_WINDOW_API_X11) != 0 || parent->x11 == 0)
            return false;
        window->setParent (parent->x11);
        return true;
    },
    [] (const clap_plugin_t*, const clap_window_t*) { return false; },
    [] (const clap_plugin_t*, const char*) {},
    [] (const clap_plugin_t* plugin) {
        const XErrorTrap trap;
        auto* window = pluginOf (plugin).getWindow();
        if (window != nullptr)
            window->setVisible (true);
        return window != nullptr;
    },
    [] (const clap_plugin_t* plugin) {
        const XErrorTrap trap;
        auto* window = pluginOf (plugin).getWindow();
        if (window != nullptr)
            window->setVisible (false);
        return window != nullptr;
    },
};

// The host's timer drives the window's periodic work, which may reach the X server; hence the
// trap. The timer id is passed on unchecked.
const clap_plugin_timer_support_t timerSupport {
    [] (const clap_plugin_t* plugin, clap_id timer) {
        const XErrorTrap trap;
        pluginOf (plugin).onTimer (timer);
    },
};

const void* getExtension (const clap_plugin_t*, const char* id)
{
    if (id == nullptr)
        return nullptr;
    // The array itself is rebuilt on each call, but the pointers in it lead to namespace constants
    // and stay valid after the return. An extension is visible to hosts only if it has a row here.
    const struct
    {
        const char* id;
        const void* extension;
    } extensions[] = {
        { CLAP_EXT_AUDIO_PORTS, &audioPorts },
        { CLAP_EXT_PARAMS, &params },
        { CLAP_EXT_STATE, &state },
        { CLAP_EXT_LATENCY, &latency },
        { CLAP_EXT_GUI, &gui },
        { CLAP_EXT_TIMER_SUPPORT, &timerSupport },
    };
    for (const auto& extension : extensions)
        if (std::strcmp (id, extension.id) == 0)
            return extension.extension;
    return nullptr;
}

// Returns null for a foreign id or an incompatible CLAP version. Otherwise the new instance
// belongs to the host until it calls destroy.
const clap_plugin_t* createPlugin (const clap_plugin_factory_t*, const clap_host_t* host, const char* id)
{
    if (host == nullptr || id == nullptr || std::strcmp (id, descriptor.id) != 0 || ! clap_version_is_compatible (host->clap_version))
        return nullptr;

    // The ClapPlugin is constructed directly in its place inside the Instance, without a move, so
    // its address is final from the start.
    auto* instance = new (std::nothrow) Instance { {}, ClapPlugin (host) };
    if (instance == nullptr)
        return nullptr;
    auto& clap = instance->clap;
    clap.desc = &descriptor;
    clap.plugin_data = instance;
    clap.init = [] (const clap_plugin_t* plugin) { return pluginOf (plugin).init(); };
    clap.destroy = [] (const clap_plugin_t* plugin) {
        const XErrorTrap trap;
        // Frees the whole Instance, including the clap_plugin_t that the host's pointer refers to.
        // The trap is a local outside it and so outlasts the destructors.
        delete &instanceOf (plugin);
    };
    // The minimum block length is dropped; only the sample rate and the largest block are passed
    // on.
    clap.activate = [] (const clap_plugin_t* plugin, double sampleRate, uint32_t, uint32_t maxFrames) {
        return pluginOf (plugin).activate (sampleRate, maxFrames);
    };
    clap.deactivate = [] (const clap_plugin_t* plugin) { pluginOf (plugin).deactivate(); };
    clap.start_processing = [] (const clap_plugin_t*) { return true; };
    clap.stop_processing = [] (const clap_plugin_t*) {};
    // The compressor's signal state is never reset: a reset would click.
    clap.reset = [] (const clap_plugin_t*) {};
    clap.process = [] (const clap_plugin_t* plugin, const clap_process_t* process) {
        return process != nullptr ? pluginOf (plugin).process (*process) : CLAP_PROCESS_ERROR;
    };
    clap.get_extension = getExtension;
    clap.on_main_thread = [] (const clap_plugin_t*) {};
    return &clap;
}

const clap_plugin_factory_t factory {
    [] (const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [] (const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &descriptor : nullptr; },
    createPlugin,
};
} // namespace

// A const object at namespace scope would have internal linkage; extern gives it the external
// linkage a host needs to find the symbol by name. Loading and unloading need no work, so both
// callbacks are empty.
CLAP_EXPORT extern const clap_plugin_entry_t clap_entry {
    CLAP_VERSION_INIT,
    [] (const char*) { return true; },
    [] {},
    [] (const char* id) -> const void* {
        // Any other factory id gives null, which tells the host that this kind of factory is not
        // offered.
        return id != nullptr && std::strcmp (id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &factory : nullptr;
    },
};
