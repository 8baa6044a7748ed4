/*
 * Hosts one LV2 plug-in instance through lilv and owns all the memory its ports point at. The
 * constructor does the whole set-up in order: options and features, the instance, one buffer per
 * port, activation, and last the atom headers and property messages. Each run() hands the
 * connected buffers to the plug-in and then rewrites the atom headers for the next block. If
 * instantiation fails the constructor returns early, leaving no buffers, so isValid() has to be
 * checked before the other calls.
 */
#include "benchmarks/Lv2Plugin.h"

#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>

#include <cmath>
#include <cstring>

namespace
{
/** Bytes of every atom port's buffer: above what JUCE's plug-ins ask for (8552). */
constexpr size_t atomBufferSize = 16384;

// lilv takes the port class as a node, so the URI becomes a temporary one that has to be freed
// here.
bool isA (LilvWorld* world, const LilvPlugin* plugin, const LilvPort* port, const char* classUri)
{
    LilvNode* node = lilv_new_uri (world, classUri);
    const bool result = lilv_port_is_a (plugin, port, node);
    lilv_node_free (node);
    return result;
}
} // namespace

// map is declared before sequenceType and chunkType in the class, so it is already bound when
// their initialisers call it.
Lv2Plugin::Lv2Plugin (LilvWorld* world, const LilvPlugin* plugin, UridMap& uridMap, double sampleRate, int maxBlockLength,
                      const Settings& settings)
    : map (uridMap), sequenceType (map (LV2_ATOM__Sequence)), chunkType (map (LV2_ATOM__Chunk)), blockLength (maxBlockLength), sampleRateOption (static_cast<float> (sampleRate))
{
    // All three lengths point at the same member, so the plug-in is told that every block has
    // exactly maxBlockLength frames.
    const LV2_URID intType = map (LV2_ATOM__Int);
    for (const char* key : { LV2_BUF_SIZE__minBlockLength, LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength })
        options.push_back ({ LV2_OPTIONS_INSTANCE, 0, map (key), sizeof (blockLength), intType, &blockLength });
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, map (LV2_PARAMETERS__sampleRate), sizeof (sampleRateOption), map (LV2_ATOM__Float),
                         &sampleRateOption });
    // The zeroed entry ends the list. It has to be added before options.data() is taken below, as
    // a later push_back could move the array.
    options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });

    mapFeature = { LV2_URID__map, map.getFeatureData() };
    optionsFeature = { LV2_OPTIONS__options, options.data() };
    boundedBlockLengthFeature = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    features[0] = &mapFeature;
    features[1] = &optionsFeature;
    features[2] = &boundedBlockLengthFeature;
    // LV2 feature arrays end with a null pointer.
    features[3] = nullptr;

    instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == nullptr)
        return;

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> minimum (numPorts), maximum (numPorts), defaults (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, minimum.data(), maximum.data(), defaults.data());
    // Sized once and never grown, so &controls[index] stays valid. Each port has a slot, though
    // audio and atom ports leave theirs unused.
    controls.assign (numPorts, 0.0f);
    // reserved up front: ports hold pointers into these
    audioInputs.reserve (numPorts);
    audioOutputs.reserve (numPorts);
    atoms.reserve (numPorts);

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, index);
        const bool isInput = isA (world, plugin, port, LV2_CORE__InputPort);
        void* data = &controls[index];

        if (isA (world, plugin, port, LV2_CORE__AudioPort))
        {
            auto& buffers = isInput ? audioInputs : audioOutputs;
            // Holds maxBlockLength frames, which is the upper limit for run().
            buffers.emplace_back (static_cast<size_t> (maxBlockLength), 0.0f);
            data = buffers.back().data();
        }
        else if (isA (world, plugin, port, LV2_ATOM__AtomPort))
        {
            atoms.push_back ({ isInput, std::vector<std::uint64_t> (atomBufferSize / sizeof (std::uint64_t)) });
            data = atoms.back().storage.data();
        }
        else if (isInput)
        {
            // lilv reports NaN for a port without a default; such a port starts at 0.
            controls[index] = std::isnan (defaults[index]) ? 0.0f : defaults[index];
            const char* symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));

            // An unknown symbol changes nothing, and of two entries with the same symbol the later
            // one wins.
            for (const auto& [name, value] : settings.controls)
                if (name == symbol)
                    controls[index] = value;
        }

        lilv_instance_connect_port (instance, index, data);
    }

    lilv_instance_activate (instance);
    // Has to come before the messages are written, since it turns each atom input back into an
    // empty sequence.
    resetAtomBuffers();

    for (auto& buffer : atoms)
        if (buffer.isInput && ! settings.properties.empty())
        {
            // Only the first atom input gets the messages.
            writePropertyMessages (buffer, settings);
            break;
        }
}

Lv2Plugin::~Lv2Plugin()
{
    // A non-null instance was also activated, so the two calls always pair up.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

void Lv2Plugin::run (int numFrames)
{
    lilv_instance_run (instance, static_cast<uint32_t> (numFrames));
    // the messages go with the first block only; output ports get their full capacity again
    resetAtomBuffers();
}

// Overwrites the empty sequence in the buffer with one patch:Set object per property, all stamped
// frame 0 so that they apply from the start of the first block. Each frame pushed on the forge is
// popped in reverse order, object before sequence.
void Lv2Plugin::writePropertyMessages (AtomBuffer& buffer, const Settings& settings)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, map.getFeatureData());
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (buffer.storage.data()), atomBufferSize);

    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto& [uri, value] : settings.properties)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, map (uri.c_str()));
        lv2_atom_forge_key (&forge, map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }

    lv2_atom_forge_pop (&forge, &sequence);
}

void Lv2Plugin::resetAtomBuffers()
{
    for (auto& buffer : atoms)
    {
        auto* atom = reinterpret_cast<LV2_Atom_Sequence*> (buffer.storage.data());

        if (buffer.isInput)
        {
            atom->atom.type = sequenceType;
            // An atom's size leaves out its own header, so a sequence holding just its body struct
            // has no events.
            atom->atom.size = sizeof (LV2_Atom_Sequence_Body);
            atom->body.unit = 0;
            atom->body.pad = 0;
        }
        else
        {
            // An output port announces its room as a chunk: 16384 bytes less the 8-byte header
            // gives 16376. The plug-in overwrites this header, hence the renewal after each block.
            atom->atom.type = chunkType;
            atom->atom.size = static_cast<uint32_t> (atomBufferSize - sizeof (LV2_Atom));
        }
    }
}
