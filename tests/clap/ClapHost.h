#pragma once

#include <clap/entry.h>
#include <clap/ext/audio-ports.h>
#include <clap/ext/gui.h>
#include <clap/ext/latency.h>
#include <clap/ext/params.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin-factory.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The built ZOLQjr.clap, opened as a host opens a module: dlopen, clap_entry, init, factory.
class ClapModule
{
public:
    explicit ClapModule (const std::string& path);
    ~ClapModule();
    ClapModule (const ClapModule&) = delete;
    ClapModule& operator= (const ClapModule&) = delete;

    const clap_plugin_entry_t* entry = nullptr;
    const clap_plugin_factory_t* factory = nullptr;
    std::string error;

private:
    void* handle = nullptr;
};

// A small CLAP host of the tests' own around one instance: it offers params, gui, state,
// timer-support and thread-check, keeps a log of what the plug-in asks of it, and processes on
// the calling thread, which counts as the audio thread only inside process().
class ClapHost
{
public:
    struct Options
    {
        std::string pluginId = "com.quillmoor.zolqjr";
        bool offerTimers = true;
    };

    // A parameter event for a block, at frame 0.
    struct ParamEvent
    {
        clap_id id;
        double value;
    };

    // What the plug-in sent in its output events.
    struct OutputEvent
    {
        uint16_t type;
        clap_id id;
        double value; // for CLAP_EVENT_PARAM_VALUE
    };

    ClapHost (const ClapModule& module, const Options& options);
    explicit ClapHost (const ClapModule& module) : ClapHost (module, Options {}) {}
    ~ClapHost();
    ClapHost (const ClapHost&) = delete;
    ClapHost& operator= (const ClapHost&) = delete;

    // The instance, created and initialised, or null where the factory refused.
    const clap_plugin_t* plugin = nullptr;

    template <typename Extension>
    const Extension* extension (const char* id) const
    {
        return static_cast<const Extension*> (plugin->get_extension (plugin, id));
    }

    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();

    // One block of numChannels channels of frames samples (inputs and outputs may be the same
    // buffers), with events; the output events are added to outputs.
    clap_process_status process (float* const* inputs, float* const* outputs, uint32_t numChannels, uint32_t frames,
                                 const std::vector<ParamEvent>& events = {});
    // A whole signal (channel by channel) in blocks of blockSize, in place, with the events
    // in the first block.
    bool processSignal (std::vector<std::vector<float>>& channels, uint32_t blockSize, const std::vector<ParamEvent>& events);
    // params.flush with these events, its output events added to outputs.
    void flush (const std::vector<ParamEvent>& events = {});

    double value (clap_id id) const;
    std::vector<uint8_t> saveState() const;
    bool loadState (const std::vector<uint8_t>& state) const;

    // Runs every timer the plug-in has registered once.
    void runTimers();

    std::vector<OutputEvent> outputs;
    int flushRequests = 0, valueRescans = 0, dirtyMarks = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::map<clap_id, uint32_t> timers;
    // The thread-check answer: the host sets it while it is in process().
    bool inProcess = false;

private:
    const Options options;
    clap_host_t host {};
    const clap_plugin_params_t* params = nullptr;
    bool active = false;
    clap_id nextTimer = 1;

    static const void* getExtension (const clap_host_t* host, const char* id);
    static ClapHost& of (const clap_host_t* host) { return *static_cast<ClapHost*> (host->host_data); }
};
