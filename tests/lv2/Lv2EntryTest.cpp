/*
 * Calls lv2_descriptor directly and checks which descriptors it hands out and how instantiate
 * answers with and without features. Host offers a URI map and a log and keeps what reaches them,
 * so a test can read the log text after a refusal.
 */
#include "lv2/Lv2Ports.h"

#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/urid/urid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

extern "C" const LV2_Descriptor* lv2_descriptor (uint32_t index);

// The entry point as a host meets it: the two plug-ins, and a refusal that the host's log hears.
namespace
{
struct Host
{
    std::vector<std::string> uris;
    std::string logText;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& uris = static_cast<Host*> (handle)->uris;
        uris.emplace_back (uri);
        // The id is the list's length after the append: the first URI gets 1, and 0, which LV2
        // keeps for failure, is not handed out.
        return (LV2_URID) uris.size();
    }

    static int print (LV2_Log_Handle handle, LV2_URID, const char* format, ...)
    {
        // The log keeps at most 511 characters of a message, while the returned length is that of
        // the whole text.
        char text[512];
        va_list arguments;
        va_start (arguments, format);
        const auto length = std::vsnprintf (text, sizeof (text), format, arguments);
        va_end (arguments);
        static_cast<Host*> (handle)->logText += text;
        return length;
    }

    static int printList (LV2_Log_Handle handle, LV2_URID, const char* format, va_list arguments)
    {
        char text[512];
        const auto length = std::vsnprintf (text, sizeof (text), format, arguments);
        static_cast<Host*> (handle)->logText += text;
        return length;
    }

    // These structs point into this object, and the callbacks get the host back from the handle,
    // so a Host must stay where it was built while a plug-in uses it.
    LV2_URID_Map mapData { this, map };
    LV2_Log_Log logData { this, print, printList };
    LV2_Feature mapFeature { LV2_URID__map, &mapData };
    LV2_Feature logFeature { LV2_LOG__log, &logData };
    const LV2_Feature* features[3] { &mapFeature, &logFeature, nullptr };
};
}

TEST (Lv2Entry, OffersTheStereoAndTheMonoPlugInOnly)
{
    ASSERT_NE (lv2_descriptor (0), nullptr);
    ASSERT_NE (lv2_descriptor (1), nullptr);
    EXPECT_STREQ (lv2_descriptor (0)->URI, Lv2Ports::stereoUri);
    EXPECT_STREQ (lv2_descriptor (1)->URI, Lv2Ports::monoUri);
    EXPECT_EQ (lv2_descriptor (2), nullptr);
}

TEST (Lv2Entry, InstantiatesWithoutAnyFeature)
{
    const LV2_Feature* none[] = { nullptr };
    for (uint32_t index = 0; index < 2; ++index)
    {
        const auto* descriptor = lv2_descriptor (index);
        auto* instance = descriptor->instantiate (descriptor, 44100.0, "/", none);
        ASSERT_NE (instance, nullptr) << descriptor->URI;
        descriptor->cleanup (instance);
    }
}

TEST (Lv2Entry, RefusesASampleRateItCannotRunAtAndSaysWhyInTheHostsLog)
{
    const auto* descriptor = lv2_descriptor (0);
    // NaN needs its own case because every ordered comparison with it is false.
    for (const double rate : { 0.0, -48000.0, 1.0e12, std::nan ("") })
    {
        // A fresh Host for each rate keeps an earlier refusal's message from satisfying this
        // check.
        Host host;
        EXPECT_EQ (descriptor->instantiate (descriptor, rate, "/", host.features), nullptr) << rate;
        EXPECT_NE (host.logText.find ("sample rate"), std::string::npos) << rate << ": " << host.logText;
    }
}
