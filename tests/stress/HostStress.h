#pragma once

#include "tests/common/OnMessageThread.h"
#include "tests/host/HostedPlugin.h"
#include "tests/host/HostedWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// What the stress tests share: hosted instances made, prepared and deleted on the message thread
// as a DAW does, test signals, and the checks on what comes out.
namespace HostStress
{
struct Config
{
    HostedPlugin::Format format;
    int numChannels;
    bool doublePrecision;
};

// Double precision exists only through VST3 (JUCE's LV2 host never offers it); the LV2's mono
// is a plug-in of its own.
inline const Config configs[] = {
    { HostedPlugin::Format::vst3, 2, false },
    { HostedPlugin::Format::vst3, 2, true },
    { HostedPlugin::Format::vst3, 1, false },
    { HostedPlugin::Format::lv2, 2, false },
    { HostedPlugin::Format::lv2, 1, false },
};

inline std::string nameOf (const Config& config)
{
    return std::string (HostedPlugin::nameOf (config.format)) + (config.numChannels == 1 ? "Mono" : "Stereo")
           + (config.doublePrecision ? "Double" : "Float");
}

struct ConfigName
{
    std::string operator() (const ::testing::TestParamInfo<Config>& info) const { return nameOf (info.param); }
};

using Instance = std::unique_ptr<juce::AudioPluginInstance>;

// Loads, lays out and prepares an instance on the message thread; nullptr after a failure.
inline Instance load (const Config& config, double sampleRate, int maximumBlockSize)
{
    return onMessageThread ([&] {
        juce::String error;
        auto plugin = HostedPlugin::load (config.format, sampleRate, maximumBlockSize,
                                          error, config.numChannels);
        if (plugin == nullptr)
        {
            ADD_FAILURE() << error;
            return Instance();
        }

        // An LV2 plug-in has the one layout of its ports (the mono one is a plug-in of its own).
        if (config.format == HostedPlugin::Format::vst3)
        {
            const auto set = config.numChannels == 1 ? juce::AudioChannelSet::mono()
                                                     : juce::AudioChannelSet::stereo();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (set);
            layout.outputBuses.add (set);
            if (! plugin->setBusesLayout (layout))
            {
                ADD_FAILURE() << "layout refused";
                return Instance();
            }
        }
        if (plugin->getMainBusNumInputChannels() != config.numChannels
            || plugin->getMainBusNumOutputChannels() != config.numChannels)
        {
            ADD_FAILURE() << "not " << config.numChannels << " channels in and out";
            return Instance();
        }

        if (config.doublePrecision)
            plugin->setProcessingPrecision (juce::AudioProcessor::doublePrecision);
        plugin->prepareToPlay (sampleRate, maximumBlockSize);
        return plugin;
    });
}

// Deletes a window that is on the desktop as a DAW closes one: hidden, then deleted once the
// X server has handled everything the host asked of it and every call its events queued has
// run (see tests/host/HostedWindow.h). Deleting the window takes it off the desktop after its
// children: JUCE's XEmbed wrapper keeps a focus proxy window tied to the desktop window's
// peer, and forgets it only when the wrapper itself is deleted, so an X event for that proxy
// (the focus it takes when the window is hidden) must not meet a peer already deleted by an
// earlier removeFromDesktop(). Returns once a new round of the event loop has begun after the
// deletion (see HostedWindow::waitForNextEventLoopRound); false when the X connection never
// came to rest or no such round could be awaited. The window is deleted all the same.
inline bool closeEditor (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    onMessageThread ([&] { editor->setVisible (false); });
    const auto quiet = HostedWindow::whenXIsQuiet ([&] { editor.reset(); });
    if (! quiet)
        onMessageThread ([&] { editor.reset(); });
    return HostedWindow::waitForNextEventLoopRound() && quiet;
}

inline void release (Instance& plugin)
{
    onMessageThread ([&] {
        if (plugin != nullptr)
            plugin->releaseResources();
        plugin.reset();
    });
}

// A host's view of one instance's audio: buffers of the configured precision, a sine
// programme, and per-block automation of the five parameters.
class Player
{
public:
    Player (juce::AudioPluginInstance& p, const Config& c, double rate, int maximumBlockSize)
        : plugin (p), config (c), sampleRate (rate), floatBuffer (c.numChannels, maximumBlockSize), doubleBuffer (c.numChannels, maximumBlockSize)
    {
        for (const auto& name : HostedPlugin::parameterNames (c.format))
            parameters.add (HostedPlugin::findParameter (plugin, name));
    }

    bool hasAllParameters() const { return ! parameters.contains (nullptr); }

    // Sets every parameter to a random normalised value, as dense automation would.
    void automate (juce::Random& random)
    {
        for (auto* parameter : parameters)
            if (parameter != nullptr)
                parameter->setValue (random.nextFloat());
    }

    void setParameter (int index, float normalised) { parameters[index]->setValue (normalised); }

    // Processes numSamples of the sine programme; true when every output sample is finite.
    bool playSine (int numSamples, double amplitude = 0.5)
    {
        return play (numSamples, [&] (int) { return amplitude * nextSine(); });
    }

    // Processes numSamples of whatever source gives, sample by sample, on every channel.
    template <typename Source>
    bool play (int numSamples, Source&& source)
    {
        return config.doublePrecision ? playBuffer (doubleBuffer, numSamples, source)
                                      : playBuffer (floatBuffer, numSamples, source);
    }

    double nextSine()
    {
        const auto x = std::sin (phase);
        phase = std::fmod (phase + 2.0 * juce::MathConstants<double>::pi * 997.0 / sampleRate,
                           2.0 * juce::MathConstants<double>::pi);
        return x;
    }

    // The first channel of the last block, widened to double.
    double outputSample (int index) const
    {
        return config.doublePrecision ? doubleBuffer.getSample (0, index)
                                      : (double) floatBuffer.getSample (0, index);
    }

private:
    template <typename Sample, typename Source>
    bool playBuffer (juce::AudioBuffer<Sample>& buffer, int numSamples, Source& source)
    {
        buffer.setSize (config.numChannels, numSamples, false, false, true);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = (Sample) source (i);
            for (int channel = 0; channel < config.numChannels; ++channel)
                buffer.setSample (channel, i, x);
        }

        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < config.numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite ((double) buffer.getSample (channel, i)))
                    return false;
        return true;
    }

    juce::AudioPluginInstance& plugin;
    Config config;
    double sampleRate;
    double phase = 0.0;
    juce::AudioBuffer<float> floatBuffer;
    juce::AudioBuffer<double> doubleBuffer;
    juce::MidiBuffer midi;
    juce::Array<juce::AudioProcessorParameter*> parameters;
};
}
