#pragma once

#include "editor/ComboBox_Param.h"
#include "editor/FilmstripSliderBinding.h"
#include "editor/FilmstripSlider_Param_Label.h"
#include "editor/LookAndFeelQuillmoor.h"
#include "editor/PresetMenu.h"
#include "editor/QueuedXEventPump.h"
#include "editor/RadioButton.h"
#include "editor/SettingsComponent.h"
#include "editor/ToggleButtonBinding.h"
#include "editor/TextButton_Quillmoor.h"
#include "editor/VUneedleComponent.h"
#include "dsp/MeterRelease.h"
#include "processor/Processor.h"
#include "resources/Layout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The plug-in window: the photographic front panel at a fixed scale with its knobs, lever,
// POWER lamp and VU meter, and the global settings panel behind the logo. A 41 ms timer moves
// the needle and applies the panel's working values while the user edits them. When the host
// stops processing, the needle falls back to rest from where it stands, as the meter would in
// silence.
class Editor : public juce::AudioProcessorEditor, public juce::Button::Listener, public juce::Timer
{
public:
    explicit Editor (Processor& processorToEdit);
    ~Editor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void mouseDown (const juce::MouseEvent& e) override;

    // The window's size in percent of the standard one: one of windowSizes. Other values
    // are ignored.
    void setWindowSize (int percent);
    int getWindowSize() const { return windowSize; }
    // Sets the size and keeps it in the user's settings file for every window opened later.
    void chooseWindowSize (int percent);
    static constexpr int windowSizes[] = { 100, 125, 150, 200 };
    // The window's width and height in pixels at one of windowSizes.
    static juce::Point<int> sizeAt (int percent);

    static constexpr int timerPeriodMs = 41;
    // The host has stopped processing when no block has finished for this many timer periods
    // beyond twice the last block's length.
    static constexpr int stoppedAfterTimerPeriods = 6;
    // How long after its last block the needle starts falling back to rest.
    double stopDelaySeconds() const;
    // The clock the needle's release runs on, in seconds. Tests set their own.
    std::function<double()> clock = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };

    // The window sizes, the current one ticked.
    juce::PopupMenu windowSizeMenu();
    // The panel's context menu: the window sizes and the presets.
    juce::PopupMenu contextMenu();

    // Window pixels per artwork pixel at the standard window size.
    const float scale = (float) Layout::artwork::windowScale;

    // The children are reachable so that tests and tools can work them as a user would.
    std::unique_ptr<RadioButton> timingLabels;
    std::unique_ptr<FilmstripSlider_Param_Choice> timingSwitch;
    std::unique_ptr<ImageButton_Param> powerButton;
    std::unique_ptr<FilmstripSlider_Param_Label> compressKnob;
    std::unique_ptr<FilmstripSlider_Param_Label> makeupKnob;
    std::unique_ptr<TextButton_Param> meterBypassButton;
    std::unique_ptr<ImageButton_Param> meterFace;
    std::unique_ptr<juce::ImageComponent> background;
    LookAndFeelQuillmoor mainLookAndFeel;
    std::unique_ptr<VUneedleComponent> needle;
    std::unique_ptr<ComboBox_Param> vuModeBox;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    TextButton_Quillmoor settingsButton;
    std::unique_ptr<SettingsComponent> settingsPanel;
    PresetMenu presetMenu;
    bool tooltipsShown = false;
    float appliedSensitivity = 1.0f;

private:
    int windowSize = 100;

    // The host's blocks as last seen, and the readings' fall to rest once they stop coming.
    uint32_t seenBlocks = 0;
    // Unset until the first tick, which reads the clock first.
    std::optional<double> lastBlockSeenAt;
    bool releasing = false;
    bool releaseSlowMeter = false;
    double releasedUntil = 0.0;
    MeterRelease meterRelease;
    QueuedXEventPump queuedXEvents;

    Processor& owner() const;
    void setFixedSize();
    float sizeFactor() const;

    void addFaceAndNeedle();
    void addControls();
    void setTooltips();
    void showTooltips (bool shouldShow);
    void applySensitivity (float sensitivity);
    void applyKnobMode (int mode);
    void moveNeedle();
    void startRelease (double now);
    // The needle's position from the released readings at this time, in the meter mode chosen now.
    float releasedPosition (double now);
    void showNeedleAt (float position);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
