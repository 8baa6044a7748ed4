// zolqjr-host-window vst3|lv2 [scale]: opens the built plug-in's own window in a host window
// through JUCE's hosting, as a DAW does, for screenshots of the real plug-in window. A scale
// other than 1 is passed to the plug-in as a host's content scale. Runs until it is ended.

#include "tests/host/HostedPlugin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
class HostWindowApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "ZOLQjr host"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        const auto format = args[0] == "lv2" ? HostedPlugin::Format::lv2 : HostedPlugin::Format::vst3;
        const auto scale = args.size() > 1 ? args[1].getFloatValue() : 1.0f;

        juce::String error;
        plugin = HostedPlugin::load (format, 48000.0, 512, error);
        if (plugin == nullptr)
        {
            std::cerr << error << "\n";
            setApplicationReturnValue (1);
            quit();
            return;
        }

        editor.reset (plugin->createEditorIfNeeded());
        if (scale != 1.0f)
            editor->setScaleFactor (scale);

        window = std::make_unique<juce::DocumentWindow> (
            juce::String ("ZOLQjr host ") + HostedPlugin::nameOf (format), juce::Colours::black, 0);
        window->setUsingNativeTitleBar (true);
        window->setContentNonOwned (editor.get(), true);
        window->setTopLeftPosition (0, 0);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window.reset();
        editor.reset();
        plugin.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (HostWindowApplication)
