#include "tests/host/LilvBundle.h"

#include <algorithm>

LilvBundle::LilvBundle()
    : lilvWorld (lilv_world_new()),
      mapData { this, [] (LV2_URID_Map_Handle handle, const char* uriText) { return static_cast<LilvBundle*> (handle)->map (uriText); } },
      unmapData { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) {
                     const auto& all = static_cast<LilvBundle*> (handle)->mapped;
                     return urid >= 1 && urid <= all.size() ? all[urid - 1].c_str() : nullptr;
                 } }
{
    // Only the bundle under test and LV2's core description, where hosts learn the plug-in
    // classes from: the world does not read LV2_PATH.
    for (const char* folder : { ZOLQJR_LV2_CORE_BUNDLE "/", ZOLQJR_LV2_BUNDLE "/" })
    {
        auto* bundle = lilv_new_file_uri (lilvWorld, nullptr, folder);
        lilv_world_load_bundle (lilvWorld, bundle);
        lilv_node_free (bundle);
    }
    lilv_world_load_specifications (lilvWorld);
    lilv_world_load_plugin_classes (lilvWorld);
}

LilvBundle::~LilvBundle()
{
    for (auto& [text, node] : nodes)
        lilv_node_free (node);
    lilv_world_free (lilvWorld);
}

const LilvPlugin* LilvBundle::plugin (const std::string& pluginUri)
{
    const auto* found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), uri (pluginUri));
    // The description files the manifest points to are read on demand: read them now, so that
    // lilv_world_get and friends see them too.
    if (found != nullptr)
        lilv_world_load_resource (lilvWorld, uri (pluginUri));
    return found;
}

const LilvNode* LilvBundle::uri (const std::string& uriText)
{
    auto& node = nodes[uriText];
    if (node == nullptr)
        node = lilv_new_uri (lilvWorld, uriText.c_str());
    return node;
}

LV2_URID LilvBundle::map (const std::string& uriText)
{
    // URIDs are one-based positions: the first URI gets 1, the second 2, and asking for the first
    // again returns 1. Zero stays free to mean no URI, and entries may only be appended.
    const auto found = std::find (mapped.begin(), mapped.end(), uriText);
    if (found != mapped.end())
        return (LV2_URID) (found - mapped.begin() + 1);
    mapped.push_back (uriText);
    return (LV2_URID) mapped.size();
}

std::string LilvBundle::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= mapped.size() ? mapped[urid - 1] : std::string();
}
