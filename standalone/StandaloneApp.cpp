// The Standalone app: JUCE's own application for a plug-in (window, plug-in holder, settings
// file), which JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP lets the project give itself, so that the
// audio settings dialog keeps one size (SettingsDialogSize.h says why).

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "standalone/SettingsDialogSize.h"

namespace
{
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
#endif
        // getUserSettings opens its file from these options, so they have to be in place before
        // initialise asks for it.
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Created before the window, so that it already listens for focus changes when the dialog
        // can first be opened.
        settingsDialogSize = std::make_unique<SettingsDialogSize>();
        // The final false leaves the settings owned by appProperties, which therefore has to
        // outlive the window.
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(),
            false);
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // The window goes first because it may still store values as it closes; saving last gets
        // those into the file.
        mainWindow = nullptr;
        settingsDialogSize = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // Cancelled dialogs close asynchronously, so quitting waits: the request is repeated after
        // 100 ms, and again until no modal component is left. The plug-in's state is saved on each
        // pass, before the dialogs are touched.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            // The callback captures nothing and looks the application up again, as it may be gone
            // by then.
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<SettingsDialogSize> settingsDialogSize;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
} // namespace

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new StandaloneApp();
}
