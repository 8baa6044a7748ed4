// The built LV2 bundle next to a peer compressor through lilv, as an offline host runs them:
// 48 kHz stereo, blocks of 512, 20 s of programme, settings giving about 6 dB of gain reduction
// each, set through the control ports. Prints a table with the fastest of N passes in ns per
// stereo frame, the ratio to the peer and the gain reduction each setting gave, all from this
// one run. An earlier bundle (whose parameters were patch properties, set by patch:Set) may be
// measured in the same run, its passes interleaved with the others, to compare the two.
//
//   zolqjr_lv2_benchmark [--passes N] [--bundle DIR] [--peer-bundle DIR] [--earlier-bundle DIR]
//
// ZOLQJR_LV2_EARLIER_BUNDLE names the earlier bundle too.
#include "benchmarks/Lv2Plugin.h"
#include "benchmarks/Programme.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double seconds = 20.0;
/** Gain reduction is measured after the first two seconds, once the detectors have settled. */
constexpr double settleSeconds = 2.0;
/** The reference level for gain reduction: the programme 40 dB down. */
constexpr float quietScale = 0.01f;

const std::string zolqjrUri = ZOLQJR_LV2_URI;
const char* const peerUri = "http://lsp-plug.in/plugins/lv2/compressor_stereo";

struct Subject
{
    std::string label;
    LilvWorld* world;
    const LilvPlugin* plugin;
    Lv2Plugin::Settings settings;
};

struct TimingSetting
{
    const char* name;
    float index, compress;
};

const TimingSetting timings[] = { { "FAST", 0.0f, 11.0f }, { "SLOW", 1.0f, 15.0f }, { "AUTO", 2.0f, 10.0f } };

std::string labelOf (const char* name, const TimingSetting& timing)
{
    char label[96];
    std::snprintf (label, sizeof (label), "%s, COMPRESS %g, %s", name, static_cast<double> (timing.compress), timing.name);
    return label;
}

struct Pass
{
    double seconds = 0.0;
    /** Output RMS over input RMS after the settling time. */
    double gain = 0.0;
};

/** Runs the programme through a fresh instance, timing only the plug-in's run calls. */
Pass runProgramme (UridMap& map, const Subject& subject, const Programme& programme, float inputScale)
{
    Lv2Plugin instance (subject.world, subject.plugin, map, sampleRate, blockSize, subject.settings);
    Pass pass;

    if (! instance.isValid() || instance.getNumInputs() != 2 || instance.getNumOutputs() != 2)
    {
        std::fprintf (stderr, "%s: no stereo instance\n", subject.label.c_str());
        std::exit (1);
    }

    const int settleFrames = static_cast<int> (settleSeconds * sampleRate);
    double inputEnergy = 0.0, outputEnergy = 0.0;
    std::chrono::steady_clock::duration elapsed {};

    for (int start = 0; start + blockSize <= programme.size(); start += blockSize)
    {
        const std::vector<double>* channels[2] = { &programme.left, &programme.right };

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                instance.getInput (ch)[i] = static_cast<float> ((*channels[ch])[static_cast<size_t> (start + i)]) * inputScale;

        const auto before = std::chrono::steady_clock::now();
        instance.run (blockSize);
        elapsed += std::chrono::steady_clock::now() - before;

        if (start >= settleFrames)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    inputEnergy += static_cast<double> (instance.getInput (ch)[i]) * instance.getInput (ch)[i];
                    outputEnergy += static_cast<double> (instance.getOutput (ch)[i]) * instance.getOutput (ch)[i];
                }
    }

    pass.seconds = std::chrono::duration<double> (elapsed).count();
    pass.gain = std::sqrt (outputEnergy / inputEnergy);
    return pass;
}

std::string loadAverage()
{
    std::ifstream file ("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

const char* option (int argc, char** argv, const char* name, const char* fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp (argv[i], name) == 0)
            return argv[i + 1];

    return fallback;
}

/** Loads one bundle; returns the plug-in with the given URI, or null with a message. */
const LilvPlugin* loadPlugin (LilvWorld* world, const std::string& bundle, const std::string& uri)
{
    LilvNode* bundleUri = lilv_new_file_uri (world, nullptr, (bundle + "/").c_str());
    lilv_world_load_bundle (world, bundleUri);
    lilv_node_free (bundleUri);

    LilvNode* pluginUri = lilv_new_uri (world, uri.c_str());
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri);
    lilv_node_free (pluginUri);

    if (plugin == nullptr)
        std::fprintf (stderr, "%s not found in %s\n", uri.c_str(), bundle.c_str());

    return plugin;
}

using World = std::unique_ptr<LilvWorld, decltype (&lilv_world_free)>;
} // namespace

int main (int argc, char** argv)
{
    const int passes = std::max (1, std::atoi (option (argc, argv, "--passes", "5")));
    const std::string bundle = option (argc, argv, "--bundle", ZOLQJR_LV2_BUNDLE);
    const std::string peerBundle = option (argc, argv, "--peer-bundle", "/usr/lib/lv2/lsp-plugins.lv2");
    const char* earlierFromEnvironment = std::getenv ("ZOLQJR_LV2_EARLIER_BUNDLE");
    const std::string earlierBundle = option (argc, argv, "--earlier-bundle", earlierFromEnvironment != nullptr ? earlierFromEnvironment : "");

    // only these bundles, so that an installed copy of ours cannot stand in for the build; the
    // earlier bundle in a world of its own, as its plug-in has the same URI
    World world (lilv_world_new(), &lilv_world_free);
    World earlierWorld (lilv_world_new(), &lilv_world_free);
    const LilvPlugin* zolqjr = loadPlugin (world.get(), bundle, zolqjrUri);
    const LilvPlugin* peer = loadPlugin (world.get(), peerBundle, peerUri);
    const LilvPlugin* earlier = earlierBundle.empty() ? nullptr : loadPlugin (earlierWorld.get(), earlierBundle, zolqjrUri);

    if (zolqjr == nullptr || peer == nullptr || (! earlierBundle.empty() && earlier == nullptr))
        return 1;

    std::vector<Subject> list;
    // attack threshold -19.5 dBFS at the default 4:1, 20 ms attack, 100 ms release, RMS sidechain
    list.push_back ({ "LSP Compressor Stereo, threshold -19.5 dB, 4:1", world.get(), peer, { { { "al", 0.1059f } }, {} } });
    for (const auto& timing : timings)
    {
        list.push_back ({ labelOf ("ZOLQjr", timing), world.get(), zolqjr, { { { "compress", timing.compress }, { "timing", timing.index } }, {} } });
        if (earlier != nullptr)
            list.push_back ({ labelOf ("ZOLQjr, earlier bundle", timing), earlierWorld.get(), earlier, { {}, { { zolqjrUri + ":Compress", timing.compress }, { zolqjrUri + ":Timing", timing.index } } } });
    }

    const Programme programme (seconds, sampleRate);
    UridMap map;
    std::vector<double> fastest (list.size(), 0.0), gains (list.size(), 0.0);
    const std::string loadBefore = loadAverage();

    // passes interleaved, so that a change in the machine's load reaches every subject alike
    for (int pass = 0; pass < passes; ++pass)
        for (size_t i = 0; i < list.size(); ++i)
        {
            const auto result = runProgramme (map, list[i], programme, 1.0f);
            fastest[i] = pass == 0 ? result.seconds : std::min (fastest[i], result.seconds);
            gains[i] = result.gain;
        }

    const std::string loadAfter = loadAverage();
    const double frames = static_cast<double> (programme.size() / blockSize * blockSize);
    const double peerNs = fastest[0] / frames * 1e9;

    std::printf ("48 kHz stereo, blocks of %d, %.0f s of programme, fastest of %d passes\n", blockSize, seconds, passes);
    std::printf ("load average before %s, after %s\n\n", loadBefore.c_str(), loadAfter.c_str());
    std::printf ("| Plug-in (LV2) | gain reduction | ns per stereo frame | / LSP |\n|---|---:|---:|---:|\n");

    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto quiet = runProgramme (map, list[i], programme, quietScale);
        const double reduction = 20.0 * std::log10 (quiet.gain / gains[i]);
        const double ns = fastest[i] / frames * 1e9;
        std::printf ("| %s | %.1f dB | %.1f | %.2f |\n", list[i].label.c_str(), reduction, ns, ns / peerNs);
    }

    return 0;
}
