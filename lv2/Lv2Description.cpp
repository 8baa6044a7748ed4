/*
 * Builds the LV2 bundle's Turtle documents as strings, from the port table and the factory
 * presets. Each public function starts a stream with the shared prefixes, walks the list of
 * plug-ins and lets the helpers append their part, so each document can be read by itself. The
 * documents refer to each other by URI, and those URIs come from the same constants and from
 * presetUri, which keeps the manifest and the full descriptions in step. Nothing is kept between
 * calls, so their order does not matter.
 */
#include "lv2/Lv2Description.h"

#include "lv2/Lv2Ports.h"
#include "processor/FactoryPresets.h"

#include <cctype>
#include <cmath>
#include <sstream>
#include <utility>

namespace
{
// Turtle needs a prefix declared before its first use, so this opens each document. A term from
// another vocabulary needs its prefix added here or, as ui() does for opts, in the document that
// uses it.
constexpr const char* prefixes = "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
                                 "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                 "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                                 "@prefix log: <http://lv2plug.in/ns/ext/log#> .\n\n";

struct Plugin
{
    const char* uri;
    const char* name;
    uint32_t numChannels;
};

// Each document loops over this list. The channel count decides a plug-in's audio port indices,
// symbols and group types.
constexpr Plugin pluginList[] = { { Lv2Ports::stereoUri, "ZOLQjr", 2 }, { Lv2Ports::monoUri, "ZOLQjr Mono", 1 } };

// Turtle decimals always carry a point, which strict readers require of a float.
std::string decimal (float value)
{
    // Nine significant digits bring a float back exactly when it is read again: 0.1f is written as
    // 0.100000001.
    std::ostringstream text;
    text.precision (9);
    text << value;
    auto result = text.str();
    // A whole number prints without a point, so 12 becomes 12.0. 0.5 has its point already, and
    // 1e-05 is a Turtle double as it stands.
    if (result.find_first_of (".e") == std::string::npos)
        result += ".0";
    return result;
}

struct ScalePoint
{
    const char* label;
    float value;
};

// Marks the port as a choice among named whole numbers. The list ends in a semicolon, so more
// properties of the same port may follow.
void writeScalePoints (std::ostringstream& out, std::initializer_list<ScalePoint> points)
{
    out << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n\t\tlv2:scalePoint ";
    const char* separator = "";
    for (const auto& point : points)
    {
        out << separator << "[ rdfs:label \"" << point.label << "\" ; rdf:value " << decimal (point.value) << " ]";
        separator = " , ";
    }
    out << " ;\n";
}

// Writes only the inside of a port's node; writePlugin supplies the brackets around it. The index
// is both the place in the port table and the lv2:index the host passes to connect, so reordering
// the table renumbers the ports.
void writeControlPort (std::ostringstream& out, uint32_t index)
{
    const auto& port = Lv2Ports::controlPorts[index];
    out << "\t\ta lv2:" << (port.isOutput ? "OutputPort" : "InputPort") << " , lv2:ControlPort ;\n"
        << "\t\tlv2:index " << index << " ;\n\t\tlv2:symbol \"" << port.symbol << "\" ;\n\t\tlv2:name \"" << port.name
        << "\" ;\n\t\tlv2:default " << decimal (port.defaultValue) << " ;\n\t\tlv2:minimum " << decimal (port.minimum)
        << " ;\n\t\tlv2:maximum " << decimal (port.maximum) << " ;\n";

    switch (index)
    {
        case Lv2Ports::compress:
        case Lv2Ports::makeup:
        {
            const auto& range = index == Lv2Ports::compress ? ParameterTable::compress : ParameterTable::makeup;
            // Both ends count as steps, hence the 1: a range of 0 to 10 in steps of 0.5 has 21
            // values. Rounding absorbs a quotient that falls just short of a whole number.
            out << "\t\tpprops:rangeSteps " << std::lround ((range.maximum - range.minimum) / range.step) + 1 << " ;\n"
                << "\t\tunits:unit units:db ;\n";
            break;
        }
        case Lv2Ports::timing:
            writeScalePoints (out, { { "FAST", 0.0f }, { "SLOW", 1.0f }, { "AUTO", 2.0f } });
            break;
        case Lv2Ports::meterMode:
            writeScalePoints (out, { { "GR", 0.0f }, { "OUT", 1.0f } });
            break;
        // The designation tells a host that this port is the plug-in's own on/off switch, which it
        // can tie to its bypass button.
        case Lv2Ports::enabled:
            out << "\t\tlv2:designation lv2:enabled ;\n\t\tlv2:portProperty lv2:toggled ;\n";
            break;
        // A set-up switch rather than a musical control: hosts are asked to leave it out of their
        // generic controls and not to automate it.
        case Lv2Ports::slowGainReductionMeter:
            out << "\t\tlv2:portProperty lv2:toggled , pprops:notOnGUI , pprops:notAutomatic ;\n";
            break;
        // A port without a case of its own is declared in decibels, as the meter outputs are. A
        // new port in another unit needs its own case.
        default:
            out << "\t\tunits:unit units:db ;\n";
            break;
    }
}

// The audio ports in a group each way, with each channel's designation, so that hosts know
// the stereo plug-in's ports as left and right and the mono one's as a centre channel.
void writeAudioPort (std::ostringstream& out, const Plugin& plugin, uint32_t channel, bool isInput)
{
    const bool stereo = plugin.numChannels == 2;
    const char* direction = isInput ? "in" : "out";
    // Lv2Plugin::connect uses the same index functions, so the description and the running plug-in
    // agree. The outputs' indices depend on the number of channels, the inputs' do not.
    const auto index = isInput ? Lv2Ports::audioInput (channel) : Lv2Ports::audioOutput (plugin.numChannels, channel);
    // Stereo gives in_l, in_r, out_l and out_r; mono gives plain in and out.
    const std::string symbol = std::string (direction) + (stereo ? (channel == 0 ? "_l" : "_r") : "");
    const std::string name = std::string (stereo ? (channel == 0 ? "Left " : "Right ") : "") + (isInput ? "In" : "Out");

    out << "\t\ta lv2:" << (isInput ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n\t\tlv2:index " << index
        << " ;\n\t\tlv2:symbol \"" << symbol << "\" ;\n\t\tlv2:name \"" << name << "\" ;\n"
        << "\t\tpg:group <" << plugin.uri << "#" << direction << "> ;\n\t\tlv2:designation pg:"
        << (stereo ? (channel == 0 ? "left" : "right") : "center") << " ;\n";
}

// The subjects #in and #out must be spelled as in writeAudioPort's pg:group, or the ports would
// belong to undescribed groups. pg:source tells the host that the output is made from the input
// group.
void writePortGroups (std::ostringstream& out, const Plugin& plugin)
{
    const char* type = plugin.numChannels == 2 ? "pg:StereoGroup" : "pg:MonoGroup";
    out << "<" << plugin.uri << "#in>\n\ta " << type << " , pg:InputGroup ;\n\tlv2:symbol \"in\" ;\n\trdfs:label \"Input\" .\n\n"
        << "<" << plugin.uri << "#out>\n\ta " << type << " , pg:OutputGroup ;\n\tlv2:symbol \"out\" ;\n\trdfs:label \"Output\" ;\n"
        << "\tpg:source <" << plugin.uri << "#in> .\n\n";
}

void writePlugin (std::ostringstream& out, const Plugin& plugin, Lv2Description::Version version, bool withUi)
{
    out << "<" << plugin.uri << ">\n\ta lv2:Plugin , lv2:CompressorPlugin ;\n"
        << "\tdoap:name \"" << plugin.name << "\" ;\n"
        << "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
        << "\tdoap:maintainer [ foaf:name \"Quillmoor\" ; foaf:homepage <https://quillmoor.com> ; foaf:mbox "
           "<mailto:support@quillmoor.com> ] ;\n"
        << "\tlv2:minorVersion " << version.minor << " ;\n\tlv2:microVersion " << version.micro << " ;\n"
        << "\tlv2:optionalFeature lv2:hardRTCapable , urid:map , log:log ;\n"
        << "\tlv2:extensionData state:interface ;\n";
    // Without the window, the plug-in must not point to a UI that the manifest does not list.
    if (withUi)
        out << "\tui:ui <" << Lv2Ports::uiUri << "> ;\n";

    out << "\tlv2:port [\n";
    // The separator closes one port's node and opens the next. It is empty for the first port,
    // whose bracket is already written, and carries on into the audio loop, so the ports form one
    // list closed after both loops.
    const char* separator = "";
    for (uint32_t index = 0; index < Lv2Ports::numControlPorts; ++index)
    {
        out << separator;
        writeControlPort (out, index);
        separator = "\t] , [\n";
    }

    for (const bool isInput : { true, false })
        for (uint32_t channel = 0; channel < plugin.numChannels; ++channel)
        {
            out << separator;
            writeAudioPort (out, plugin, channel, isInput);
        }
    out << "\t] .\n\n";
    writePortGroups (out, plugin);
}

// The URI of a factory preset of a plug-in: its name in lower case, words joined by underscores.
std::string presetUri (const Plugin& plugin, const FactoryPresets::Preset& preset)
{
    std::string uri = std::string (plugin.uri) + "/presets#";
    // Characters other than spaces and capitals go in unchanged, so a preset's name must hold only
    // what a URI allows. Two names that differ only in case would get the same URI.
    for (const char* c = preset.name; *c != 0; ++c)
        uri += *c == ' ' ? '_' : (char) std::tolower ((unsigned char) *c);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    return uri;
}

// The three front-panel values: loading a preset leaves POWER and the meter's mode alone.
void writePreset (std::ostringstream& out, const Plugin& plugin, const FactoryPresets::Preset& preset)
{
    // Each value is paired with its port's index, from which the symbol is looked up below, so a
    // renamed port is followed here. The timing is written as a number and has to follow the order
    // of the port's scale points.
    const std::pair<uint32_t, float> values[] = { { Lv2Ports::compress, preset.compress },
                                                  { Lv2Ports::makeup, preset.makeup },
                                                  { Lv2Ports::timing, (float) preset.timing } };
    // Name and purpose go between quotes as they are, so neither may contain a quotation mark, a
    // backslash or a line break.
    out << "<" << presetUri (plugin, preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << plugin.uri << "> ;\n"
        << "\trdfs:label \"" << preset.name << "\" ;\n\trdfs:comment \"" << preset.purpose << "\" ;\n\tlv2:port ";
    const char* separator = "";
    for (const auto& [port, value] : values)
    {
        out << separator << "[\n\t\tlv2:symbol \"" << Lv2Ports::controlPorts[port].symbol << "\" ;\n\t\tpset:value "
            << decimal (value) << "\n\t]";
        separator = " , ";
    }
    out << " .\n\n";
}
}

// Hosts read the manifest first and follow rdfs:seeAlso for the rest, so it holds just types and
// links. The file names here must match those DescriptionMain writes.
std::string Lv2Description::manifest (bool withUi)
{
    std::ostringstream out;
    out << prefixes;
    for (const auto& plugin : pluginList)
    {
        out << "<" << plugin.uri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <ZOLQjr.so> ;\n\trdfs:seeAlso <ZOLQjr.ttl> .\n\n";
        for (const auto& preset : FactoryPresets::presets)
            out << "<" << presetUri (plugin, preset) << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << plugin.uri
                << "> ;\n\trdfs:seeAlso <presets.ttl> .\n\n";
    }
    if (withUi)
        out << "<" << Lv2Ports::uiUri << ">\n\ta ui:X11UI ;\n\tui:binary <ZOLQjr_ui.so> ;\n\trdfs:seeAlso <ZOLQjr_ui.ttl> .\n";
    return out.str();
}

// withUi must be the same as for the manifest, so that both name the window or neither does.
std::string Lv2Description::plugins (Version version, bool withUi)
{
    std::ostringstream out;
    out << prefixes;
    for (const auto& plugin : pluginList)
        writePlugin (out, plugin, version, withUi);
    return out.str();
}

std::string Lv2Description::presets()
{
    std::ostringstream out;
    out << prefixes;
    // A preset applies to one plug-in, so each is written once for the stereo and once for the
    // mono one, under different URIs.
    for (const auto& plugin : pluginList)
        for (const auto& preset : FactoryPresets::presets)
            writePreset (out, plugin, preset);
    return out.str();
}

std::string Lv2Description::ui()
{
    std::ostringstream out;
    // The host's display scale arrives as the ui:scaleFactor option, at instantiation and later.
    out << prefixes << "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n\n"
        << "<" << Lv2Ports::uiUri << ">\n\ta ui:X11UI ;\n"
        << "\tlv2:requiredFeature ui:idleInterface ;\n"
        << "\tlv2:optionalFeature ui:parent , ui:resize , ui:touch , opts:options , urid:map ;\n"
        << "\tlv2:extensionData ui:idleInterface , ui:resize , opts:interface ;\n"
        << "\topts:supportedOption ui:scaleFactor ;\n"
        << "\tui:portNotification ";
    const char* separator = "";
    // The window serves both plug-ins, so it asks for every control port of each, the meter
    // outputs included. With ui:floatProtocol the host sends each value as a single float.
    for (const auto& plugin : pluginList)
        for (uint32_t index = 0; index < Lv2Ports::numControlPorts; ++index)
        {
            out << separator << "[ ui:plugin <" << plugin.uri << "> ; lv2:symbol \"" << Lv2Ports::controlPorts[index].symbol
                << "\" ; ui:protocol ui:floatProtocol ]";
            separator = " , ";
        }
    out << " .\n";
    return out.str();
}
