/*
 * Creates the processor and reports it to this thread's watcher, if any.
 */
#include "processor/CreatedProcessor.h"
#include "processor/Processor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* processor = new Processor();
    CreatedProcessor::report (*processor);
    return processor;
}
