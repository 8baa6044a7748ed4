#include "processor/Processor.h"

#include "processor/DecibelValueText.h"
#include "processor/PluginState.h"
#include "settings/SettingsFile.h"

namespace
{
    juce::AudioParameterFloatAttributes decibelAttributes()
    {
        return juce::AudioParameterFloatAttributes().withStringFromValueFunction (decibelValueText);
    }
}

Processor::Processor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    setLatencySamples (0);

    auto add = [this] (auto* parameter)
    {
        addParameter (parameter);
        return parameter;
    };

    compressParam = add (new juce::AudioParameterFloat ({ "Compress", 0 }, "Compress",
                                                        juce::NormalisableRange<float> (0.0f, 48.0f, 0.1f, 1.0f),
                                                        0.0f, decibelAttributes()));
    makeupParam = add (new juce::AudioParameterFloat ({ "Makeup", 0 }, "Makeup",
                                                      juce::NormalisableRange<float> (-12.0f, 36.0f, 0.1f, 1.0f),
                                                      0.0f, decibelAttributes()));
    timingParam = add (new juce::AudioParameterChoice ({ "Timing", 0 }, "Timing",
                                                       juce::StringArray { "fast", "slow", "auto" }, 1));
    vuModeParam = add (new juce::AudioParameterChoice ({ "VuMode", 0 }, "VuMode",
                                                       juce::StringArray { "GR", "VU" }, 0));
    bypassParam = add (new juce::AudioParameterBool ({ "Bypass", 0 }, "Bypass", false));

    grMeterToVU = readGlobalSettings (getSettingsFile()).grMeterSlow;
}

Processor::~Processor() = default;

void Processor::requestMeterRedesign()
{
    meterRedesignRequested.store (true, std::memory_order_release);
}

const juce::String Processor::getName() const { return "ZOLQjr"; }

void Processor::prepareToPlay (double, int) {}

void Processor::releaseResources() {}

template <typename Sample>
void Processor::process (juce::AudioBuffer<Sample>& buffer)
{
    for (auto channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { process (buffer); }
void Processor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { process (buffer); }

bool Processor::supportsDoublePrecisionProcessing() const { return true; }
double Processor::getTailLengthSeconds() const { return 0.0; }
bool Processor::acceptsMidi() const { return false; }
bool Processor::producesMidi() const { return false; }
void Processor::reset() {}

juce::AudioProcessorEditor* Processor::createEditor() { return new juce::GenericAudioProcessorEditor (*this); }
bool Processor::hasEditor() const { return true; }

int Processor::getNumPrograms() { return 1; }
int Processor::getCurrentProgram() { return 0; }
void Processor::setCurrentProgram (int) {}
const juce::String Processor::getProgramName (int) { return "Default"; }
void Processor::changeProgramName (int, const juce::String&) {}

void Processor::getStateInformation (juce::MemoryBlock& destData)
{
    PluginState::write (getParameters(), destData);
}

void Processor::setStateInformation (const void* data, int sizeInBytes)
{
    PluginState::restore (getParameters(), data, sizeInBytes);
}

juce::int32 Processor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet&,
                                                       const juce::AudioChannelSet& mainOutputLayout,
                                                       bool idForAudioSuite) const
{
    const bool stereo = mainOutputLayout == juce::AudioChannelSet::stereo();
    if (idForAudioSuite)
        return stereo ? 0x6A796161 : 0x6A796162; // 'jyaa' / 'jyab'
    return stereo ? 0x6A636161 : 0x6A636162;     // 'jcaa' / 'jcab'
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}
