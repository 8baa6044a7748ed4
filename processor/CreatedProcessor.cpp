/*
 * Links watchers on one thread into a stack through previous, so nested ones must be destroyed in
 * reverse order of creation.
 */
#include "processor/CreatedProcessor.h"

thread_local CreatedProcessor* CreatedProcessor::watching = nullptr;

CreatedProcessor::CreatedProcessor()
    : previous (watching)
{
    watching = this;
}

CreatedProcessor::~CreatedProcessor()
{
    watching = previous;
}

void CreatedProcessor::report (juce::AudioProcessor& processor)
{
    if (watching != nullptr)
        watching->created = &processor;
}
