/*
 * Hosts one plug-in instance: the constructor builds the features, connects each port to a buffer
 * and activates the instance. The send methods append messages to an input sequence that stays
 * open between blocks; run() closes it, processes a block, opens a fresh one and reads the
 * replies. The plug-in keeps raw pointers into the member buffers, so these must not be resized
 * while the instance lives. Sending, running and state calls need isValid() to be true, because a
 * failed constructor returns before the forge and ports are set up.
 */
#include "tests/host/LilvHostedPlugin.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr std::size_t atomCapacityBytes = 16384;
}

LilvHostedPlugin::LilvHostedPlugin (LilvBundle& bundleToHost)
    : bundle (bundleToHost),
      input (atomCapacityBytes / sizeof (uint64_t)),
      output (atomCapacityBytes / sizeof (uint64_t))
{
    const auto intType = bundle.map (LV2_ATOM__Int);
    // Both lengths point at the same member, so the plug-in is told that a block has exactly 512
    // frames. The entry of zeros ends the array.
    options = { { LV2_OPTIONS_INSTANCE, 0, bundle.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlockLength },
                { LV2_OPTIONS_INSTANCE, 0, bundle.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &maxBlockLength },
                { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
    featureData = { { LV2_URID__map, bundle.mapFeature() },
                    { LV2_URID__unmap, bundle.unmapFeature() },
                    { LV2_OPTIONS__options, options.data() },
                    { LV2_BUF_SIZE__boundedBlockLength, nullptr } };
    // Pointers are taken only once featureData is complete, since growing it could move its
    // elements. A null pointer ends the list.
    for (const auto& feature : featureData)
        features.push_back (&feature);
    features.push_back (nullptr);

    const auto* plugin = bundle.plugin();
    if (plugin == nullptr)
        return;

    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    if (instance == nullptr)
        return;

    lv2_atom_forge_init (&forge, bundle.mapFeature());

    const auto* audioClass = bundle.uri (LILV_URI_AUDIO_PORT);
    const auto* inputClass = bundle.uri (LILV_URI_INPUT_PORT);
    const auto* atomClass = bundle.uri (LV2_ATOM__AtomPort);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    ports.resize (numPorts);
    buffers.resize (numPorts);

    for (uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        auto& description = ports[i];
        description = { lilv_node_as_string (lilv_port_get_symbol (plugin, port)),
                        lilv_port_is_a (plugin, port, audioClass), lilv_port_is_a (plugin, port, inputClass),
                        lilv_port_is_a (plugin, port, atomClass) };

        void* data = nullptr;
        if (description.isAtom)
            data = description.isInput ? input.data() : output.data();
        else
        {
            // Control ports start at their default (the enabled port at 1).
            LilvNode* defaultValue = nullptr;
            lilv_port_get_range (plugin, port, &defaultValue, nullptr, nullptr);
            // An audio port gets 512 samples, a control port one; without a default they start at
            // 0.
            buffers[i].assign (description.isAudio ? blockSize : 1,
                               defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f);
            lilv_node_free (defaultValue);
            data = buffers[i].data();
        }
        lilv_instance_connect_port (instance, i, data);
    }

    lilv_instance_activate (instance);
    // Opens the first sequence, so that messages can be sent before the first run.
    startInput();
}

LilvHostedPlugin::~LilvHostedPlugin()
{
    // A null instance was never activated, so there is nothing to undo.
    if (instance == nullptr)
        return;
    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

// Rewinds the forge to the start of the buffer, dropping earlier messages. The sequence's frame is
// a member because the forge refers to it until run() pops it.
void LilvHostedPlugin::startInput()
{
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (input.data()), atomCapacityBytes);
    lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);
}

void LilvHostedPlugin::forgeProperty (const std::string& parameterId)
{
    lv2_atom_forge_key (&forge, bundle.map (LV2_PATCH__property));
    lv2_atom_forge_urid (&forge, bundle.map (LilvBundle::parameterUri (parameterId)));
}

// Appends an event at frame 0 of the next block. Each key must be followed directly by its value,
// and popping the local frame closes the object but leaves the surrounding sequence open for more
// messages.
void LilvHostedPlugin::sendSet (const std::string& parameterId, float value)
{
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, bundle.map (LV2_PATCH__Set));
    forgeProperty (parameterId);
    lv2_atom_forge_key (&forge, bundle.map (LV2_PATCH__value));
    lv2_atom_forge_float (&forge, value);
    lv2_atom_forge_pop (&forge, &frame);
}

void LilvHostedPlugin::sendGet (const std::string& parameterId)
{
    LV2_Atom_Forge_Frame frame;
    lv2_atom_forge_frame_time (&forge, 0);
    lv2_atom_forge_object (&forge, &frame, 0, bundle.map (LV2_PATCH__Get));
    if (! parameterId.empty())
        forgeProperty (parameterId);
    lv2_atom_forge_pop (&forge, &frame);
}

void LilvHostedPlugin::setControl (const std::string& symbol, float value)
{
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].symbol == symbol)
        {
            // The port is connected to this buffer, so the plug-in sees the value at the next run.
            buffers[i][0] = value;
            return;
        }
    throw std::invalid_argument ("no port " + symbol);
}

std::map<std::string, float> LilvHostedPlugin::run()
{
    lv2_atom_forge_pop (&forge, &sequenceFrame);

    // The host tells the plug-in how much room its output port has.
    auto* outputSequence = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
    // The size leaves out the 8-byte atom header: 16384 - 8 = 16376. Both fields are set before
    // every run because the plug-in's reply replaces them.
    outputSequence->atom.type = bundle.map (LV2_ATOM__Chunk);
    outputSequence->atom.size = (uint32_t) (atomCapacityBytes - sizeof (LV2_Atom));

    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].isAudio && ports[i].isInput)
            std::fill (buffers[i].begin(), buffers[i].end(), 0.25f);

    lilv_instance_run (instance, blockSize);
    // The block has consumed the messages; starting over keeps them from being sent again with the
    // next one.
    startInput();

    std::map<std::string, float> reported;
    // An empty ID yields the plug-in's URI and its colon, the part cut from each reported URI to
    // leave a key such as "Compress".
    const auto prefix = LilvBundle::parameterUri ("");
    const LV2_URID set = bundle.map (LV2_PATCH__Set), property = bundle.map (LV2_PATCH__property),
                   value = bundle.map (LV2_PATCH__value), floatType = bundle.map (LV2_ATOM__Float);

    LV2_ATOM_SEQUENCE_FOREACH (outputSequence, event)
    {
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != set)
            continue;

        const LV2_Atom* key = nullptr;
        const LV2_Atom* number = nullptr;
        // A pointer stays null when its key is absent from the object; the zero ends the argument
        // list.
        lv2_atom_object_get (object, property, &key, value, &number, 0);
        if (key == nullptr || number == nullptr || number->type != floatType)
            continue;

        const auto uri = bundle.unmap (reinterpret_cast<const LV2_Atom_URID*> (key)->body);
        // An unknown URID unmaps to an empty string, which fails this test. If a parameter is
        // reported twice in a block, the later value wins.
        if (uri.compare (0, prefix.size(), prefix) == 0)
            reported[uri.substr (prefix.size())] = reinterpret_cast<const LV2_Atom_Float*> (number)->body;
    }
    return reported;
}

float LilvHostedPlugin::lastOutput() const
{
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].isAudio && ! ports[i].isInput)
            return buffers[i].back();
    return 0.0f;
}

LilvState* LilvHostedPlugin::saveState()
{
    // The control input ports (such as "enabled") are part of a state too.
    const LilvGetPortValueFunc portValue = [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void* {
        // The callback is a plain function pointer and cannot capture, so the host arrives as user
        // data. The returned pointer leads straight into the port's buffer.
        auto& host = *static_cast<LilvHostedPlugin*> (self);
        for (std::size_t i = 0; i < host.ports.size(); ++i)
            if (host.ports[i].symbol == symbol)
            {
                *size = sizeof (float);
                *type = host.bundle.map (LV2_ATOM__Float);
                return host.buffers[i].data();
            }
        return nullptr;
    };
    return lilv_state_new_from_instance (bundle.plugin(), instance, bundle.mapFeature(), nullptr, nullptr, nullptr,
                                         nullptr, portValue, this, 0, features.data());
}

void LilvHostedPlugin::restoreState (const LilvState& state)
{
    const LilvSetPortValueFunc setPortValue = [] (const char* symbol, void* self, const void* value, uint32_t size, uint32_t) {
        // Values of another size are skipped; the others go into the port buffers and reach the
        // plug-in with the next run.
        if (size == sizeof (float))
            static_cast<LilvHostedPlugin*> (self)->setControl (symbol, *static_cast<const float*> (value));
    };
    lilv_state_restore (&state, instance, setPortValue, this, 0, features.data());
}
