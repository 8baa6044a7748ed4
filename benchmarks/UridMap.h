#pragma once

#include <lv2/urid/urid.h>

#include <string>
#include <vector>

/** The host's URID map feature: each URI gets the next number, the first 1. Plug-ins map at
    instantiation, so a plain list is fast enough. */
class UridMap
{
public:
    UridMap() : feature { this, &UridMap::mapUri } {}

    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID operator() (const char* uri) { return mapUri (this, uri); }
    LV2_URID_Map* getFeatureData() { return &feature; }

private:
    static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<UridMap*> (handle)->uris;

        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);

        uris.emplace_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }

    LV2_URID_Map feature;
    std::vector<std::string> uris;
};
