/*
 * Builds the feature list, instantiates the plug-in and connects each port to memory this object
 * owns, so that setting a control, running a block and reading a meter are plain reads and writes
 * of that memory. Control ports share one array of floats indexed by port number, which state
 * saving and restoring use too. Audio is copied into and out of fixed buffers around each run. If
 * construction stops early the instance stays null, so callers check isValid() before processing
 * or touching state.
 */
#include "tests/host/LilvHostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

LilvHostedPlugin::LilvHostedPlugin (LilvBundle& bundleToHost, const std::string& pluginUri, Features features, double sampleRate)
    : bundle (bundleToHost), plugin (bundle.plugin (pluginUri))
{
    if (plugin == nullptr)
        return;

    // The option entries hold addresses of the block length members, not copies. All three keys
    // share one address, so minimum, maximum and nominal are each 4096.
    if (features != Features::none && features != Features::uridMap)
    {
        // Type and size are chosen separately: optionsSizeTInt gives atom:Int with size 8,
        // optionsLong gives atom:Long with size 8, and the rest give atom:Int with size 4.
        const bool wide = features == Features::optionsSizeTInt || features == Features::optionsLong;
        const auto type = bundle.map (features == Features::optionsLong ? LV2_ATOM__Long : LV2_ATOM__Int);
        void* value = wide ? (void*) &blockLength64 : (void*) &blockLength32;
        const auto size = (uint32_t) (wide ? sizeof (blockLength64) : sizeof (blockLength32));
        for (const char* key : { LV2_BUF_SIZE__minBlockLength, LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength })
            options.push_back ({ LV2_OPTIONS_INSTANCE, 0, bundle.map (key), size, type, value });
        // A zeroed entry ends the array, which carries no count.
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    }

    if (features != Features::none)
        featureData.push_back ({ LV2_URID__map, bundle.mapFeature() });
    if (! options.empty())
        featureData.push_back ({ LV2_OPTIONS__options, options.data() });
    if (features == Features::boundedBlockLength)
        featureData.push_back ({ LV2_BUF_SIZE__boundedBlockLength, nullptr });
    // Pointers are taken only once featureData is complete, since a later push_back could move its
    // elements.
    for (const auto& feature : featureData)
        featurePointers.push_back (&feature);
    featurePointers.push_back (nullptr);

    instance = lilv_plugin_instantiate (plugin, sampleRate, featurePointers.data());
    if (instance == nullptr)
        return;

    const auto* audioClass = bundle.uri (LILV_URI_AUDIO_PORT);
    const auto* inputClass = bundle.uri (LILV_URI_INPUT_PORT);
    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
    // Sized once before connecting, because the plug-in keeps the addresses of these elements.
    controls.assign (numPorts, 0.0f);
    // Reserved, so that the buffers connected stay where they are.
    audioInputs.reserve (numPorts);
    audioOutputs.reserve (numPorts);

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        ports.push_back ({ lilv_node_as_string (lilv_port_get_symbol (plugin, port)), lilv_port_is_a (plugin, port, audioClass),
                           lilv_port_is_a (plugin, port, inputClass), i });

        void* data = &controls[i];
        if (ports.back().isAudio)
        {
            // Channels follow port order: the first audio input port found becomes channel 0 of
            // audioInputs, whatever its port index.
            auto& buffers = ports.back().isInput ? audioInputs : audioOutputs;
            data = buffers.emplace_back (maxBlockLength, 0.0f).data();
        }
        else if (ports.back().isInput)
            controls[i] = std::isnan (defaults[i]) ? 0.0f : defaults[i];
        lilv_instance_connect_port (instance, i, data);
    }

    lilv_instance_activate (instance);
}

LilvHostedPlugin::~LilvHostedPlugin()
{
    if (instance == nullptr)
        return;
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

// Audio ports are passed over, so an audio port's symbol counts as unknown to the callers.
const LilvHostedPlugin::Port* LilvHostedPlugin::find (const std::string& symbol) const
{
    for (const auto& port : ports)
        if (port.symbol == symbol && ! port.isAudio)
            return &port;
    return nullptr;
}

void LilvHostedPlugin::setControl (const std::string& symbol, float value)
{
    const auto* port = find (symbol);
    if (port == nullptr || ! port->isInput)
        throw std::invalid_argument ("no control input " + symbol);
    controls[port->index] = value;
}

float LilvHostedPlugin::control (const std::string& symbol) const
{
    const auto* port = find (symbol);
    if (port == nullptr)
        throw std::invalid_argument ("no control port " + symbol);
    return controls[port->index];
}

std::vector<std::vector<float>> LilvHostedPlugin::process (const std::vector<std::vector<float>>& input)
{
    // The first channel sets the length for all, so the others must be at least as long. 5000
    // samples are cut to 4096, and empty input runs a block of 0.
    const auto numSamples = input.empty() ? 0 : std::min<size_t> (input[0].size(), maxBlockLength);
    for (size_t channel = 0; channel < audioInputs.size() && channel < input.size(); ++channel)
        std::copy_n (input[channel].begin(), numSamples, audioInputs[channel].begin());

    lilv_instance_run (instance, (uint32_t) numSamples);

    std::vector<std::vector<float>> output;
    for (const auto& buffer : audioOutputs)
        output.emplace_back (buffer.begin(), buffer.begin() + (std::ptrdiff_t) numSamples);
    return output;
}

LilvState* LilvHostedPlugin::saveState()
{
    // lilv takes a plain function pointer, so the lambda captures nothing and gets this object
    // through self. Returning null leaves a port out of the state.
    const LilvGetPortValueFunc portValue = [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void* {
        auto& host = *static_cast<LilvHostedPlugin*> (self);
        const auto* port = host.find (symbol);
        if (port == nullptr || ! port->isInput)
            return nullptr;
        *size = sizeof (float);
        *type = host.bundle.map (LV2_ATOM__Float);
        return &host.controls[port->index];
    };
    return lilv_state_new_from_instance (plugin, instance, bundle.mapFeature(), nullptr, nullptr, nullptr, nullptr, portValue,
                                         this, 0, featurePointers.data());
}

void LilvHostedPlugin::restoreState (const LilvState& state)
{
    // A state may name ports the plug-in no longer has (an earlier version's): they are skipped.
    const LilvSetPortValueFunc setPortValue = [] (const char* symbol, void* self, const void* value, uint32_t size, uint32_t) {
        auto& host = *static_cast<LilvHostedPlugin*> (self);
        const auto* port = host.find (symbol);
        // Only four-byte values are taken, and the type is not looked at; an output port or a
        // value of another size changes nothing.
        if (port != nullptr && port->isInput && size == sizeof (float))
            host.controls[port->index] = *static_cast<const float*> (value);
    };
    lilv_state_restore (&state, instance, setPortValue, this, 0, featurePointers.data());
}
