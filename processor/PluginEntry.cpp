/*
 * Gives JUCE's plug-in wrappers a new Processor, which the caller owns.
 */
#include "processor/Processor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new Processor(); }
