#pragma once

#include "clap/ClapParameters.h"
#include "clap/ClapWindow.h"
#include "clap/EditQueue.h"
#include "processor/Processor.h"

#include <clap/ext/gui.h>
#include <clap/ext/state.h>
#include <clap/ext/thread-check.h>
#include <clap/ext/timer-support.h>
#include <clap/plugin.h>

#include <atomic>
#include <memory>

/** One instance of the CLAP plug-in: the host's calls around the same Processor as the VST3's.
    The host's parameter events are taken at the start of each block (the engine takes its
    parameters once per block, as in the VST3); the window's edits go to the host as gestures
    and values in its output events, and nothing the host sets is sent back. The host's
    thread-check asserts that process runs on the audio thread. */
class ClapPlugin : private juce::AudioProcessorListener
{
public:
    explicit ClapPlugin (const clap_host_t* host);
    ~ClapPlugin() override;

    /** The host's extensions, looked up once the host allows it. */
    bool init();
    bool activate (double sampleRate, uint32_t maxFrames);
    void deactivate();
    clap_process_status process (const clap_process_t& process) noexcept;

    Processor& getProcessor() { return processor; }

    // params
    const ClapParameters& getParameters() const { return parameters; }
    bool getValue (clap_id id, double& value) const;
    void flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept;

    // state: the VST3's state block
    bool saveState (const clap_ostream_t& stream);
    bool loadState (const clap_istream_t& stream);

    // gui
    bool createWindow();
    void destroyWindow();
    ClapWindow* getWindow() const { return window.get(); }
    void onTimer (clap_id timer);

    /** The largest state a host may hand over: a state block is a few hundred bytes. */
    static constexpr int64_t largestState = 1 << 20;
    /** How often JUCE's loop runs while the window is open. */
    static constexpr uint32_t windowTimerMs = 15;

private:
    const clap_host_t* const host;
    const clap_host_params_t* hostParams = nullptr;
    const clap_host_gui_t* hostGui = nullptr;
    const clap_host_timer_support_t* hostTimers = nullptr;
    const clap_host_thread_check_t* hostThreads = nullptr;
    const clap_host_state_t* hostState = nullptr;

    Processor processor;
    ClapParameters parameters { processor };
    EditQueue edits;
    uint32_t maxFramesPerBlock = 0;
    // Set on the main thread while a state is loaded: the values it sets are no user's edits.
    bool loadingState = false;

    std::unique_ptr<ClapWindow> window;
    clap_id windowTimer = CLAP_INVALID_ID;

    /** The host's thread-check, where it has one: the state and the window, which allocate and
        lock, are refused on the audio thread. */
    bool hostSaysAudioThread() const;
    void applyEvents (const clap_input_events_t* in) noexcept;
    void sendEdits (const clap_output_events_t* out) noexcept;
    template <typename Sample>
    void processAudio (Sample* const* inputs, Sample* const* outputs, uint32_t numChannels, uint32_t numFrames) noexcept;
    void queueEdit (EditQueue::Kind kind, int parameterIndex, float normalised);

    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;
};
