#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

// The built LV2 bundle loaded by lilv, the library most LV2 hosts read plug-ins with, and a
// URID map to go with it. Nothing of JUCE is involved.
class LilvBundle
{
public:
    LilvBundle();
    ~LilvBundle();
    LilvBundle (const LilvBundle&) = delete;
    LilvBundle& operator= (const LilvBundle&) = delete;

    // The bundle's plug-in with this URI, its description files read; nullptr if there is none.
    const LilvPlugin* plugin (const std::string& pluginUri);
    LilvWorld* world() const { return lilvWorld; }

    // A node for a URI, owned by this object.
    const LilvNode* uri (const std::string& uriText);

    LV2_URID map (const std::string& uriText);
    std::string unmap (LV2_URID urid) const;
    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    LilvWorld* lilvWorld = nullptr;
    std::map<std::string, LilvNode*> nodes;
    std::vector<std::string> mapped;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
};
