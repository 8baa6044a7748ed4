// The VST3 module's entry point: JUCE's factory (whose own entry point this build renames)
// inside a shell.
#include "vst3/FactoryShell.h"

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetJucePluginFactory();

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    return FactoryShell::forHost (GetJucePluginFactory);
}
