/*
 * Translates a CLAP host's calls into calls on one Processor and carries the window's changes
 * back. Host parameter events go straight into the parameters, at the start of process or in
 * flush. Window changes travel the other way: the Processor's listener callbacks reach queueEdit,
 * which stores them in a ring that sendEdits empties into the host's output events. init must run
 * before the host's extensions can be used, and activate before process will accept audio. Saving,
 * loading and window creation are refused where the host reports its audio thread.
 */
#include "clap/ClapPlugin.h"

#include "processor/StateBlock.h"

#include <cmath>
#include <cstring>

namespace
{
// Yields null when the host lacks the extension, so callers test the pointer, and then each
// function pointer in it, before a call.
template <typename Extension>
const Extension* hostExtension (const clap_host_t* host, const char* id)
{
    return host->get_extension != nullptr ? static_cast<const Extension*> (host->get_extension (host, id)) : nullptr;
}
}

ClapPlugin::ClapPlugin (const clap_host_t* h) : host (h)
{
    processor.addListener (this);
}

// The window goes first, while the Processor its Editor was built on and the host's timer
// extension are both still usable.
ClapPlugin::~ClapPlugin()
{
    destroyWindow();
    processor.removeListener (this);
}

bool ClapPlugin::init()
{
    hostParams = hostExtension<clap_host_params_t> (host, CLAP_EXT_PARAMS);
    hostGui = hostExtension<clap_host_gui_t> (host, CLAP_EXT_GUI);
    hostTimers = hostExtension<clap_host_timer_support_t> (host, CLAP_EXT_TIMER_SUPPORT);
    hostThreads = hostExtension<clap_host_thread_check_t> (host, CLAP_EXT_THREAD_CHECK);
    hostState = hostExtension<clap_host_state_t> (host, CLAP_EXT_STATE);
    return true;
}

bool ClapPlugin::activate (double sampleRate, uint32_t maxFrames)
{
    // NaN and infinity are refused along with rates outside 1000 Hz to 1 MHz. The frame count has
    // to fit an int, because the Processor takes it as one.
    if (! std::isfinite (sampleRate) || sampleRate < 1000.0 || sampleRate > 1.0e6 || maxFrames == 0
        || maxFrames > (uint32_t) std::numeric_limits<int>::max())
        return false;
    maxFramesPerBlock = maxFrames;
    processor.setRateAndBufferSizeDetails (sampleRate, (int) maxFrames);
    processor.prepareToPlay (sampleRate, (int) maxFrames);
    return true;
}

void ClapPlugin::deactivate()
{
    processor.releaseResources();
    // Zero marks the plug-in as inactive, and process refuses to run on it.
    maxFramesPerBlock = 0;
}

// Events are applied in list order without regard to their time, so of two accepted values for one
// parameter in a block the later one holds for the whole block. Unknown ids are skipped.
void ClapPlugin::applyEvents (const clap_input_events_t* in) noexcept
{
    if (in == nullptr || in->size == nullptr || in->get == nullptr)
        return;
    const auto count = in->size (in);
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto* header = in->get (in, i);
        // The type and size are checked before the cast below, since an event of another space or
        // a shorter one must not be read as a parameter value.
        if (header == nullptr || header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE
            || header->size < sizeof (clap_event_param_value_t))
            continue;
        const auto& event = *reinterpret_cast<const clap_event_param_value_t*> (header);
        if (const auto index = parameters.indexOf (event.param_id))
            parameters.setPlainValue (*index, event.value);
    }
}

// The callback's result is the host's answer: when try_push returns false, draining stops and that
// edit stays at the head of the ring for the next call, which keeps a gesture's begin, values and
// end in order.
void ClapPlugin::sendEdits (const clap_output_events_t* out) noexcept
{
    if (out == nullptr || out->try_push == nullptr)
        return;
    edits.drain ([this, out] (const EditQueue::Edit& edit) {
        const auto id = parameters.idOf (edit.parameterIndex);
        if (edit.kind == EditQueue::Kind::value)
        {
            clap_event_param_value_t event {};
            event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0 };
            event.param_id = id;
            // In CLAP, -1 is a wildcard: the value concerns the parameter as a whole, not one
            // note, port, channel or key.
            event.note_id = -1;
            event.port_index = event.channel = event.key = -1;
            event.value = edit.plainValue;
            return out->try_push (out, &event.header);
        }
        clap_event_param_gesture_t event {};
        event.header = { sizeof (event), 0, CLAP_CORE_EVENT_SPACE_ID,
                         (uint16_t) (edit.kind == EditQueue::Kind::gestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                                : CLAP_EVENT_PARAM_GESTURE_END),
                         0 };
        event.param_id = id;
        return out->try_push (out, &event.header);
    });
}

void ClapPlugin::flush (const clap_input_events_t* in, const clap_output_events_t* out) noexcept
{
    applyEvents (in);
    sendEdits (out);
}

template <typename Sample>
void ClapPlugin::processAudio (Sample* const* inputs, Sample* const* outputs, uint32_t numChannels, uint32_t numFrames) noexcept
{
    // The host may process in place, with the output channels its inputs.
    for (uint32_t channel = 0; channel < numChannels; ++channel)
        if (inputs[channel] != outputs[channel])
            std::memmove (outputs[channel], inputs[channel], numFrames * sizeof (Sample));

    // A block longer than the host announced is processed in blocks of the announced length.
    for (uint32_t start = 0; start < numFrames; start += maxFramesPerBlock)
    {
        // With 512 frames announced and 1200 given, the passes start at 0, 512 and 1024 and run
        // 512, 512 and 176 frames. A zero step would never end, which process rules out
        // beforehand. Mono leaves the second pointer null.
        Sample* channels[2] = { outputs[0] + start, numChannels > 1 ? outputs[1] + start : nullptr };
        processor.processChannels (channels, (int) numChannels, (int) std::min (maxFramesPerBlock, numFrames - start));
    }
}

bool ClapPlugin::hostSaysAudioThread() const
{
    return hostThreads != nullptr && hostThreads->is_audio_thread != nullptr && hostThreads->is_audio_thread (host);
}

// Only asserted: Qtractor 0.9.31 answers that its own processing thread is no audio thread, and
// refusing to process there would silence the plug-in.
clap_process_status ClapPlugin::process (const clap_process_t& block) noexcept
{
    jassert (hostThreads == nullptr || hostThreads->is_audio_thread == nullptr || hostSaysAudioThread());
    if (maxFramesPerBlock == 0)
        return CLAP_PROCESS_ERROR;

    // Parameters and edits are exchanged before the buffers are looked at, so a block with no
    // frames or with unusable buffers still passes them on.
    applyEvents (block.in_events);
    sendEdits (block.out_events);

    if (block.frames_count == 0)
        return CLAP_PROCESS_CONTINUE;
    if (block.audio_inputs_count < 1 || block.audio_outputs_count < 1 || block.audio_inputs == nullptr
        || block.audio_outputs == nullptr)
        return CLAP_PROCESS_ERROR;

    // Mono or stereo, as the host's buffers are: the same count in and out.
    const auto& input = block.audio_inputs[0];
    auto& output = block.audio_outputs[0];
    const auto numChannels = output.channel_count;
    if (numChannels < 1 || numChannels > 2 || input.channel_count != numChannels)
        return CLAP_PROCESS_ERROR;

    // A missing channel array or a single null channel makes that sample format unusable. The
    // 32-bit buffers are preferred when both formats are present.
    const auto usable = [numChannels] (auto* const* channels) {
        if (channels == nullptr)
            return false;
        for (uint32_t channel = 0; channel < numChannels; ++channel)
            if (channels[channel] == nullptr)
                return false;
        return true;
    };
    // Clears any constant-channel hint, as the processed output may vary from sample to sample.
    output.constant_mask = 0;
    if (usable (input.data32) && usable (output.data32))
        processAudio (input.data32, output.data32, numChannels, block.frames_count);
    else if (usable (input.data64) && usable (output.data64))
        processAudio (input.data64, output.data64, numChannels, block.frames_count);
    else
        return CLAP_PROCESS_ERROR;
    return CLAP_PROCESS_CONTINUE;
}

// An unknown id returns false and leaves value untouched.
bool ClapPlugin::getValue (clap_id id, double& value) const
{
    const auto index = parameters.indexOf (id);
    if (! index)
        return false;
    value = parameters.plainValue (*index);
    return true;
}

bool ClapPlugin::saveState (const clap_ostream_t& stream)
{
    if (stream.write == nullptr || hostSaysAudioThread())
        return false;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const char*> (block.getData());
    // A stream may take fewer bytes than offered, so writing resumes where it stopped: 300 bytes
    // at 128 a call go as 128, 128 and 44. Zero or a negative result counts as failure.
    for (size_t written = 0; written < block.getSize();)
    {
        const auto result = stream.write (&stream, data + written, block.getSize() - written);
        if (result <= 0)
            return false;
        written += (size_t) result;
    }
    return true;
}

// A block that is no state block is refused and changes nothing; a VST3's state (the block
// followed by JUCE's own data) loads as the block.
bool ClapPlugin::loadState (const clap_istream_t& stream)
{
    if (stream.read == nullptr || hostSaysAudioThread())
        return false;
    juce::MemoryBlock block;
    char buffer[4096];
    for (;;)
    {
        const auto result = stream.read (&stream, buffer, sizeof (buffer));
        if (result < 0)
            return false;
        if (result == 0)
            break;
        // Checked before appending, so the block never grows past 1 MiB and its size fits the int
        // cast below.
        if ((int64_t) block.getSize() + result > largestState)
            return false;
        block.append (buffer, (size_t) result);
    }

    StateBlock::Values values;
    // A trial parse: the values are not used here, but a failure returns before the Processor is
    // touched.
    if (! StateBlock::read (block.getData(), block.getSize(), values))
        return false;

    {
        // The flag holds only for this scope, so queueEdit drops the callbacks raised by the load.
        // The host learns of the new values from the rescan instead.
        const juce::ScopedValueSetter<bool> loading (loadingState, true);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }
    if (hostParams != nullptr && hostParams->rescan != nullptr)
        hostParams->rescan (host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}

bool ClapPlugin::createWindow()
{
    if (hostSaysAudioThread())
        return false;
    if (window != nullptr)
        return true;
    // JUCE's events need the host's timer.
    if (hostTimers == nullptr || hostTimers->register_timer == nullptr || hostTimers->unregister_timer == nullptr)
        return false;

    window = std::make_unique<ClapWindow> (processor, [this] (uint32_t width, uint32_t height) {
        if (hostGui != nullptr && hostGui->request_resize != nullptr)
            hostGui->request_resize (host, width, height);
    });
    // Without a timer the window's message loop would never run, so a failed registration also
    // discards the window.
    if (! hostTimers->register_timer (host, windowTimerMs, &windowTimer))
    {
        window.reset();
        return false;
    }
    return true;
}

void ClapPlugin::destroyWindow()
{
    if (window == nullptr)
        return;
    // hostTimers needs no check: a window stays open only after createWindow has found both timer
    // functions.
    hostTimers->unregister_timer (host, windowTimer);
    windowTimer = CLAP_INVALID_ID;
    window.reset();
}

void ClapPlugin::onTimer (clap_id timer)
{
    if (window != nullptr && timer == windowTimer)
        window->dispatchPending();
}

// The plain value means nothing for gesture edits, whose callers pass 0 and whose value sendEdits
// ignores.
void ClapPlugin::queueEdit (EditQueue::Kind kind, int parameterIndex, float normalised)
{
    if (loadingState || parameterIndex < 0 || parameterIndex >= (int) ClapParameters::count)
        return;
    const auto index = (uint32_t) parameterIndex;
    // An edit refused by a full ring ends here, with neither a flush request nor a dirty mark.
    if (! edits.push ({ kind, index, parameters.plainFromNormalised (index, normalised) }))
        return;
    // Asks the host to collect the edit even if it is not processing audio just now.
    if (hostParams != nullptr && hostParams->request_flush != nullptr)
        hostParams->request_flush (host);
    // Only a value alters what would be saved; a gesture's begin or end does not.
    if (kind == EditQueue::Kind::value && hostState != nullptr && hostState->mark_dirty != nullptr)
        hostState->mark_dirty (host);
}

// The window's edits, on the main thread. The host's own values are set without notifying, so
// none comes back here.
void ClapPlugin::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    queueEdit (EditQueue::Kind::value, parameterIndex, newValue);
}

void ClapPlugin::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    queueEdit (EditQueue::Kind::gestureBegin, parameterIndex, 0.0f);
}

void ClapPlugin::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    queueEdit (EditQueue::Kind::gestureEnd, parameterIndex, 0.0f);
}
