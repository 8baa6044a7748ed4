/*
 * Connects the host's calls to the compressor: every processing entry point ends in
 * processInPlace, which reads the parameters once per block, runs AudioPath on the host's channels
 * and publishes the meter readings through atomics. Meter filters are designed at construction, in
 * prepareToPlay, or at the start of a block after requestMeterRedesign, so a change from the
 * window never touches them while audio runs. Saving and restoring go through PluginState,
 * covering the parameters but not the meter setting, which comes from the global settings file.
 */
#include "processor/Processor.h"

#include "dsp/SampleRate.h"
#include "dsp/ScopedFlushDenormals.h"
#include "processor/DecibelValueText.h"
#include "processor/ParameterTable.h"
#include "processor/TimingChoiceNames.h"
#include "processor/PluginState.h"
#include "settings/SettingsFile.h"

namespace
{
juce::AudioParameterFloat* decibelParameter (const ParameterTable::Range& range)
{
    return new juce::AudioParameterFloat ({ range.id, 0 }, range.id,
                                          juce::NormalisableRange<float> (range.minimum, range.maximum, range.step, 1.0f),
                                          range.defaultValue,
                                          juce::AudioParameterFloatAttributes().withStringFromValueFunction (decibelValueText));
}
}

Processor::Processor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    setLatencySamples (0);

    // addParameter hands ownership to the AudioProcessor base, so the raw pointers kept in the
    // members stay valid as long as the processor. The order of the calls fixes each parameter's
    // index.
    auto add = [this] (auto* parameter) {
        addParameter (parameter);
        return parameter;
    };

    compressParam = add (decibelParameter (ParameterTable::compress));
    makeupParam = add (decibelParameter (ParameterTable::makeup));
    timingParam = add (new juce::AudioParameterChoice ({ "Timing", 0 }, "Timing", timingChoiceNames(),
                                                       ParameterTable::defaultTimingChoice));
    vuModeParam = add (new juce::AudioParameterChoice ({ "VuMode", 0 }, "VuMode",
                                                       juce::StringArray (ParameterTable::vuModeChoices, 2), 0));
    bypassParam = add (new juce::AudioParameterBool ({ "Bypass", 0 }, "Bypass", false));
    // Needs the three parameters to exist already: it keeps references to them and registers
    // itself as their listener.
    presetInUse = std::make_unique<PresetInUse> (*compressParam, *makeupParam, *timingParam);

    designMeters();
    audioPath.beginBlock ({ timing, getSampleRate(), compressAmount(), 1.0f, false });

    // Read after the first design above, so the stored choice enters the filters at the next one,
    // which prepareToPlay makes.
    grMeterToVU = readGlobalSettings (getSettingsFile()).grMeterSlow;
}

// presetInUse is destroyed before the base class deletes the parameters, so it can still remove
// its listeners from them.
Processor::~Processor() = default;

void Processor::requestMeterRedesign()
{
    // Store the new grMeterToVU before calling this: the release here pairs with the acquire in
    // processInPlace, which makes that value visible to the redesign. Several requests before a
    // block lead to one redesign.
    meterRedesignRequested.store (true, std::memory_order_release);
}

const juce::String Processor::getName() const { return "ZOLQjr"; }

double Processor::compressAmount() const
{
    // The knob's value as 0 to 1 of its range: 24 out of 48 gives 0.5.
    return (double) compressParam->convertTo0to1 (compressParam->get());
}

void Processor::designMeters()
{
    audioPath.designMeters (getSampleRate(), grMeterToVU.load (std::memory_order_relaxed));
}

// The host's sample rate is taken from the processor, which JUCE has already updated.
void Processor::prepareToPlay (double, int)
{
    designMeters();
    audioPath.prepare (timing, getSampleRate(), compressAmount());
}

void Processor::releaseResources() {}

// The one path for float and double, stereo and mono. It runs on the audio thread and is noexcept,
// so nothing called from it may throw.
template <typename Sample>
void Processor::processInPlace (Sample* const* channels, int numChannels, int numSamples, bool hostBypass) noexcept
{
    const ScopedFlushDenormals noDenormals;

    // Testing and clearing in one step keeps a request that arrives during the redesign; it is
    // served at the next block.
    if (meterRedesignRequested.exchange (false, std::memory_order_acquire))
        designMeters();

    // An index outside the table leaves the last block's timing in force.
    const auto timingIndex = timingParam->getIndex();
    if (timingIndex >= 0 && timingIndex < ParameterTable::numTimingChoices)
        timing = ParameterTable::timingChoices[timingIndex].timing;

    vuMode.store (vuModeParam->getIndex(), std::memory_order_relaxed);

    // Either bypass switch is enough. Make-up goes in as a linear factor, so 0 dB gives 1.
    audioPath.beginBlock ({ timing, getSampleRate(), compressAmount(), ParameterTable::makeupGain (makeupParam->get()),
                            bypassParam->get() || hostBypass });

    // With any other channel count the audio stays as it was, but the steps below still run and
    // the block still counts.
    if (numChannels == 2)
        audioPath.processStereo (channels[0], channels[1], numSamples);
    else if (numChannels == 1)
        audioPath.processMono (channels[0], numSamples);

    // Comes before the readings are taken, so that the editor gets them from the state after
    // recovery.
    audioPath.recoverFromNonFiniteState();
    grMeterValue.store (audioPath.getGainReductionReading(), std::memory_order_relaxed);
    vuMeterValue.store (audioPath.getVuReading(), std::memory_order_relaxed);
    // At 48000 Hz a block of 480 samples stores 0.01 s.
    lastBlockSeconds.store ((double) numSamples / usableSampleRate (getSampleRate()), std::memory_order_relaxed);
    // Must stay last: with release order, a reader that loads the new count with acquire also sees
    // this block's readings and length. The count wraps around, so compare it for change, not for
    // size.
    blocksFinished.fetch_add (1, std::memory_order_release);
}

template <typename Sample>
void Processor::process (juce::AudioBuffer<Sample>& buffer, bool hostBypass)
{
    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();
    processInPlace (buffer.getArrayOfWritePointers(), numInputs, numSamples, hostBypass);

    // Outputs without a matching input would otherwise play whatever the host left in the buffer.
    // The supported layouts have equal counts, for which this loop does nothing.
    for (auto channel = numInputs; channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

void Processor::processChannels (float* const* channels, int numChannels, int numSamples) noexcept
{
    // These callers have no bypass switch of their own to pass on, so only "Bypass" counts here.
    processInPlace (channels, numChannels, numSamples, false);
}

void Processor::processChannels (double* const* channels, int numChannels, int numSamples) noexcept
{
    processInPlace (channels, numChannels, numSamples, false);
}

void Processor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { process (buffer, false); }
void Processor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { process (buffer, false); }

// A host's bypass switch other than "Bypass" (JUCE's LV2 wrapper calls these for the lv2:enabled
// port) gives the same crossfaded bypass.
void Processor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) { process (buffer, true); }
void Processor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&) { process (buffer, true); }

// "Bypass" is the host's bypass switch, so that a host shows one bypass and its switch crossfades.
// Not in LV2: JUCE's LV2 wrapper would set the bypass parameter from the lv2:enabled port on every
// run, undoing every other change of "Bypass" (a click on POWER, the host's own control).
juce::AudioProcessorParameter* Processor::getBypassParameter() const
{
    return wrapperType == wrapperType_LV2 ? nullptr : bypassParam;
}

bool Processor::supportsDoublePrecisionProcessing() const { return true; }
double Processor::getTailLengthSeconds() const { return 0.0; }
bool Processor::acceptsMidi() const { return false; }
bool Processor::producesMidi() const { return false; }
void Processor::reset() {}

bool Processor::hasEditor() const { return true; }

// JUCE asks for at least one program, since some hosts cannot cope with none; the factory presets
// are not offered here.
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
    // A parameter the block does not name keeps its current value. A value that moves off the
    // marked preset's clears the mark through PresetInUse's listener.
    PluginState::restore (getParameters(), data, sizeInBytes);
}

juce::int32 Processor::getAAXPluginIDForMainBusConfig (const juce::AudioChannelSet&,
                                                       const juce::AudioChannelSet& mainOutputLayout,
                                                       bool idForAudioSuite) const
{
    // Mono is the only other layout that isBusesLayoutSupported admits. Sessions refer to a
    // plug-in by these IDs, so they must stay the same and differ from one another.
    const bool stereo = mainOutputLayout == juce::AudioChannelSet::stereo();
    if (idForAudioSuite)
        return stereo ? 0x6A796161 : 0x6A796162; // 'jyaa' / 'jyab'
    return stereo ? 0x6A636161 : 0x6A636162; // 'jcaa' / 'jcab'
}

bool Processor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    // Input and output must match, so mono in with stereo out is refused; processInPlace relies on
    // one channel set serving as both.
    return layouts.getMainInputChannelSet() == output;
}
