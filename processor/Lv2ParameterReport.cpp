/*
 * Turns the host's requests for parameter values into change notifications that JUCE's wrapper
 * passes on. The constructor maps the URIs to numbers once, so that scanning a block's events
 * compares integers instead of strings. A request naming a property notifies for that parameter,
 * and one without a property notifies for all of them.
 */
#include "processor/Lv2ParameterReport.h"

// The LV2 headers on JUCE's include path are older than its warning flags.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses")
#include <lv2/atom/util.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
#include <lv2/patch/patch.h>

namespace
{
LV2_URID map (const LV2_URID_Map& map, const char* uri) { return map.map (map.handle, uri); }

// The wrapper's listener on the processor takes this for a change from the plug-in side.
void report (juce::AudioProcessorParameter& parameter)
{
    // Passes on the current value without setting it, so the parameter itself does not change.
    parameter.sendValueChangedMessageToListeners (parameter.getValue());
}
}

Lv2ParameterReport::Lv2ParameterReport (juce::AudioProcessor& processorToReport, const LV2_URID_Map& uridMap)
    : processor (processorToReport),
      atomSequence (map (uridMap, LV2_ATOM__Sequence)),
      atomObject (map (uridMap, LV2_ATOM__Object)),
      atomBlank (map (uridMap, LV2_ATOM__Blank)),
      atomUrid (map (uridMap, LV2_ATOM__URID)),
      patchGet (map (uridMap, LV2_PATCH__Get)),
      patchProperty (map (uridMap, LV2_PATCH__property))
{
    // The property URIs of JUCE's description: the plug-in's URI, a colon and the parameter ID.
    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
        {
            // The ID "Compress", for example, gives the plug-in's URI followed by ":Compress".
            const auto uri = juce::String (JucePlugin_LV2URI ":") + withId->paramID;
            properties.emplace_back (map (uridMap, uri.toRawUTF8()), parameter);
        }
}

void Lv2ParameterReport::reportAll()
{
    for (auto* parameter : processor.getParameters())
        report (*parameter);
}

void Lv2ParameterReport::readRequests (const LV2_Atom_Sequence& control)
{
    if (control.atom.type != atomSequence)
        return;

    for (auto* event = lv2_atom_sequence_begin (&control.body);
         ! lv2_atom_sequence_is_end (&control.body, control.atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        // Blank is LV2's older type for objects and has the same layout, so both are accepted.
        if (event->body.type != atomObject && event->body.type != atomBlank)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != patchGet)
            continue;

        const LV2_Atom* property = nullptr;
        // The final 0 ends the list of keys; property stays null if the object has no such key.
        lv2_atom_object_get (object, patchProperty, &property, 0);

        if (property == nullptr)
        {
            reportAll();
            continue;
        }

        if (property->type != atomUrid)
            continue;

        const auto urid = reinterpret_cast<const LV2_Atom_URID*> (property)->body;
        // A URID that matches no parameter gets no answer.
        for (const auto& [propertyUrid, parameter] : properties)
            if (propertyUrid == urid)
                report (*parameter);
    }
}
