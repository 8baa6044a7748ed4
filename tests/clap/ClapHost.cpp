/*
 * Loads a CLAP plug-in from a shared library and drives it as a host would, recording what the
 * plug-in asks for. ClapModule opens the library and fetches the factory; ClapHost creates a
 * plug-in from it and passes a host structure whose host_data leads callbacks back to that
 * ClapHost. Parameter changes go in through an EventList built for the call, and events from the
 * plug-in are appended to outputs. The module has to outlive its hosts, since the plug-in's code
 * lives in the library, and activate has to succeed before process.
 */
#include "tests/clap/ClapHost.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

ClapModule::ClapModule (const std::string& path)
{
    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols from being used to resolve those of others.
    handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        error = dlerror();
        return;
    }
    entry = static_cast<const clap_plugin_entry_t*> (dlsym (handle, "clap_entry"));
    // The order matters: init is called only on an entry whose version is compatible.
    if (entry == nullptr || ! clap_version_is_compatible (entry->clap_version) || ! entry->init (path.c_str()))
    {
        error = "no usable clap_entry";
        // Cleared so that the destructor calls deinit only after an init that succeeded.
        entry = nullptr;
        return;
    }
    factory = static_cast<const clap_plugin_factory_t*> (entry->get_factory (CLAP_PLUGIN_FACTORY_ID));
    if (factory == nullptr)
        error = "no plug-in factory";
}

ClapModule::~ClapModule()
{
    // deinit is code inside the library, so it runs before the library is closed.
    if (entry != nullptr)
        entry->deinit();
    if (handle != nullptr)
        dlclose (handle);
}

namespace
{
// Holds parameter changes in the form CLAP reads. The vector is filled once, in the constructor,
// so the header pointers handed out later stay valid while the list lives.
struct EventList
{
    std::vector<clap_event_param_value_t> events;

    explicit EventList (const std::vector<ClapHost::ParamEvent>& values)
    {
        for (const auto& [id, value] : values)
        {
            clap_event_param_value_t event {};
            // The second field is the time: at 0, all changes apply from the block's first frame.
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = id;
            event.note_id = -1;
            // -1 is CLAP's wildcard, so the change addresses the parameter as a whole and no
            // single note, port, channel or key.
            event.port_index = event.channel = event.key = -1;
            event.value = value;
            events.push_back (event);
        }
    }

    clap_input_events_t input()
    {
        // The result points at this object, which must neither move nor end before the plug-in's
        // call returns. The lambdas capture nothing, as C function pointers require, and find the
        // list through ctx.
        return { this, [] (const clap_input_events_t* list) { return (uint32_t) static_cast<EventList*> (list->ctx)->events.size(); },
                 [] (const clap_input_events_t* list, uint32_t index) -> const clap_event_header_t* {
                     auto& events = static_cast<EventList*> (list->ctx)->events;
                     return index < events.size() ? &events[index].header : nullptr;
                 } };
    }
};

// Copies what the plug-in pushes into the log, because an event is only valid during the call. A
// gesture has no value, so 0.0 stands in its place.
clap_output_events_t outputList (std::vector<ClapHost::OutputEvent>& outputs)
{
    return { &outputs, [] (const clap_output_events_t* list, const clap_event_header_t* header) {
                auto& log = *static_cast<std::vector<ClapHost::OutputEvent>*> (list->ctx);
                if (header->type == CLAP_EVENT_PARAM_VALUE)
                {
                    const auto* event = reinterpret_cast<const clap_event_param_value_t*> (header);
                    log.push_back ({ header->type, event->param_id, event->value });
                }
                else
                    log.push_back ({ header->type, reinterpret_cast<const clap_event_param_gesture_t*> (header)->param_id, 0.0 });
                return true;
            } };
}
}

ClapHost::ClapHost (const ClapModule& module, const Options& o) : options (o)
{
    // Filled in before create_plugin, since the plug-in may call its host as early as init. The
    // plug-in keeps the address of this member, so the object has to stay where it is.
    host.clap_version = CLAP_VERSION;
    host.host_data = this;
    host.name = "ZOLQjr test host";
    host.vendor = "Quillmoor";
    host.url = "";
    host.version = "1";
    host.get_extension = getExtension;
    host.request_restart = [] (const clap_host_t*) {};
    host.request_process = [] (const clap_host_t*) {};
    host.request_callback = [] (const clap_host_t*) {};

    if (module.factory == nullptr)
        return;
    plugin = module.factory->create_plugin (module.factory, &host, options.pluginId.c_str());
    if (plugin != nullptr && ! plugin->init (plugin))
    {
        // A plug-in whose init fails still has to be destroyed; the null pointer then marks this
        // host as having none.
        plugin->destroy (plugin);
        plugin = nullptr;
    }
    // Extensions may be queried only after init.
    if (plugin != nullptr)
        params = extension<clap_plugin_params_t> (CLAP_EXT_PARAMS);
}

ClapHost::~ClapHost()
{
    if (plugin == nullptr)
        return;
    deactivate();
    plugin->destroy (plugin);
}

// The tables are static because the plug-in may keep the pointers. One set serves all hosts, as
// the callbacks reach their own instance through the host pointer. An unknown id gives null,
// CLAP's answer for an extension that is not supported.
const void* ClapHost::getExtension (const clap_host_t* host, const char* id)
{
    static const clap_host_params_t params {
        [] (const clap_host_t* h, clap_param_rescan_flags flags) {
            // The flags are a bit set, so a rescan of values together with other things is counted
            // too.
            if ((flags & CLAP_PARAM_RESCAN_VALUES) != 0)
                ++of (h).valueRescans;
        },
        [] (const clap_host_t*, clap_id, clap_param_clear_flags) {},
        [] (const clap_host_t* h) { ++of (h).flushRequests; },
    };
    static const clap_host_state_t state { [] (const clap_host_t* h) { ++of (h).dirtyMarks; } };
    static const clap_host_gui_t gui {
        [] (const clap_host_t*) {},
        [] (const clap_host_t* h, uint32_t width, uint32_t height) {
            of (h).resizeRequests.emplace_back (width, height);
            return true;
        },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*) { return false; },
        [] (const clap_host_t*, bool) {},
    };
    static const clap_host_timer_support_t timers {
        [] (const clap_host_t* h, uint32_t period, clap_id* id) {
            auto& self = of (h);
            *id = self.nextTimer++;
            self.timers[*id] = period;
            return true;
        },
        [] (const clap_host_t* h, clap_id id) { return of (h).timers.erase (id) == 1; },
    };
    // The answer rests on the inProcess flag, not on real thread identities: calls made during
    // process count as the audio thread's, and others as the main thread's.
    static const clap_host_thread_check_t threads {
        [] (const clap_host_t* h) { return ! of (h).inProcess; },
        [] (const clap_host_t* h) { return of (h).inProcess; },
    };

    if (std::strcmp (id, CLAP_EXT_PARAMS) == 0)
        return &params;
    if (std::strcmp (id, CLAP_EXT_STATE) == 0)
        return &state;
    if (std::strcmp (id, CLAP_EXT_GUI) == 0)
        return &gui;
    // With offerTimers off, the plug-in sees a host without timer support.
    if (std::strcmp (id, CLAP_EXT_TIMER_SUPPORT) == 0)
        return of (host).options.offerTimers ? &timers : nullptr;
    if (std::strcmp (id, CLAP_EXT_THREAD_CHECK) == 0)
        return &threads;
    return nullptr;
}

bool ClapHost::activate (double sampleRate, uint32_t maxFrames)
{
    // The minimum of one frame permits the short last block that processSignal can produce.
    active = plugin->activate (plugin, sampleRate, 1, maxFrames) && plugin->start_processing (plugin);
    return active;
}

void ClapHost::deactivate()
{
    // Returning early lets the destructor call this whether or not the plug-in was activated.
    if (! active)
        return;
    plugin->stop_processing (plugin);
    plugin->deactivate (plugin);
    active = false;
}

clap_process_status ClapHost::process (float* const* inputs, float* const* outputs_, uint32_t numChannels,
                                       uint32_t frames, const std::vector<ParamEvent>& events)
{
    clap_audio_buffer_t input {}, output {};
    input.data32 = const_cast<float**> (inputs);
    input.channel_count = numChannels;
    output.data32 = const_cast<float**> (outputs_);
    output.channel_count = numChannels;

    // The list and both event structures are locals that the block points to, so they have to last
    // until process returns.
    EventList list (events);
    const auto in = list.input();
    const auto out = outputList (outputs);
    clap_process_t block {};
    // -1 tells the plug-in that no steady time is available.
    block.steady_time = -1;
    block.frames_count = frames;
    block.audio_inputs = &input;
    block.audio_outputs = &output;
    block.audio_inputs_count = 1;
    block.audio_outputs_count = 1;
    block.in_events = &in;
    block.out_events = &out;

    // Raised only around the call, so that the thread check reports the audio thread for exactly
    // that time.
    inProcess = true;
    const auto status = plugin->process (plugin, &block);
    inProcess = false;
    return status;
}

// Processes in place, overwriting the channels. It needs one or two channels, none shorter than
// the first, and a blockSize above 0. With 1000 samples and blocks of 512, the calls get 512 and
// 488 frames.
bool ClapHost::processSignal (std::vector<std::vector<float>>& channels, uint32_t blockSize, const std::vector<ParamEvent>& events)
{
    const auto length = (uint32_t) channels[0].size();
    for (uint32_t start = 0; start < length; start += blockSize)
    {
        float* pointers[2] = {};
        for (size_t channel = 0; channel < channels.size(); ++channel)
            pointers[channel] = channels[channel].data() + start;
        // The events go in with the first block only. Any status but CONTINUE, even one that lets
        // the host pause processing, ends the run and leaves the later samples as they were.
        if (process (pointers, pointers, (uint32_t) channels.size(), std::min (blockSize, length - start),
                     start == 0 ? events : std::vector<ParamEvent> {})
            != CLAP_PROCESS_CONTINUE)
            return false;
    }
    return true;
}

// Delivers changes without audio; the plug-in's replies join the same log that process fills.
void ClapHost::flush (const std::vector<ParamEvent>& events)
{
    EventList list (events);
    const auto in = list.input();
    const auto out = outputList (outputs);
    params->flush (plugin, &in, &out);
}

double ClapHost::value (clap_id id) const
{
    // The call's result is not checked: if the plug-in refuses the id and leaves the variable
    // alone, this improbable number shows it.
    double result = -1.0e9;
    params->get_value (plugin, id, &result);
    return result;
}

std::vector<uint8_t> ClapHost::saveState() const
{
    std::vector<uint8_t> bytes;
    const clap_ostream_t stream { &bytes, [] (const clap_ostream_t* s, const void* data, uint64_t size) -> int64_t {
                                     auto& out = *static_cast<std::vector<uint8_t>*> (s->ctx);
                                     // A few bytes at a time, as a host's stream may take them.
                                     const auto taken = std::min<uint64_t> (size, 7);
                                     // A write of 20 bytes is taken as 7, 7 and 6, so the plug-in
                                     // has to repeat the call with what remains.
                                     out.insert (out.end(), static_cast<const uint8_t*> (data), static_cast<const uint8_t*> (data) + taken);
                                     return (int64_t) taken;
                                 } };
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    // An empty vector stands for a failed save.
    return state->save (plugin, &stream) ? bytes : std::vector<uint8_t> {};
}

bool ClapHost::loadState (const std::vector<uint8_t>& bytes) const
{
    struct Reader
    {
        const std::vector<uint8_t>& bytes;
        size_t position = 0;
    } reader { bytes };
    const clap_istream_t stream { &reader, [] (const clap_istream_t* s, void* buffer, uint64_t size) -> int64_t {
                                     auto& r = *static_cast<Reader*> (s->ctx);
                                     // Reads are cut short as well: 12 bytes arrive as 5, 5 and 2,
                                     // and then 0, which means the end of the stream.
                                     const auto taken = std::min<uint64_t> ({ size, 5, r.bytes.size() - r.position });
                                     std::memcpy (buffer, r.bytes.data() + r.position, taken);
                                     r.position += taken;
                                     return (int64_t) taken;
                                 } };
    const auto* state = extension<clap_plugin_state_t> (CLAP_EXT_STATE);
    return state->load (plugin, &stream);
}

void ClapHost::runTimers()
{
    const auto* support = extension<clap_plugin_timer_support_t> (CLAP_EXT_TIMER_SUPPORT);
    // A copy is walked because a callback may register or unregister timers, which would change
    // the map during the loop. The periods are not waited for; each timer in the copy fires once
    // per call.
    const auto ids = timers;
    for (const auto& [id, period] : ids)
        support->on_timer (plugin, id);
}
