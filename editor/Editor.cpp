#include "editor/Editor.h"

#include "editor/Artwork.h"
#include "editor/ArtworkImageComponent.h"
#include "editor/Palette.h"
#include "resources/Layout.h"

#include <algorithm>
#include <iterator>

namespace
{
const juce::Colour transparent (Palette::transparent);

// A child's bounds in artwork pixels. Each coordinate is scaled and rounded on its own; a
// width made of several equal zones is the rounded zone width times their count, and a
// height with a strip cut off is the rounded height minus the rounded strip.
struct Placement
{
    juce::Component& component;
    Layout::Area area;
    int widthCount = 1;
    int heightCut = 0;
};

// Knob drag modes by the settings' "setKnobMode": vertical, horizontal, both.
constexpr juce::Slider::SliderStyle knobStyles[]
    = { juce::Slider::RotaryVerticalDrag, juce::Slider::RotaryHorizontalDrag,
        juce::Slider::RotaryHorizontalVerticalDrag };

void setFaceImages (juce::ImageButton& button, const juce::Image& normal, float overOpacity,
                    const juce::Image& down)
{
    button.setImages (false, true, true, normal, 1.0f, transparent, {}, overOpacity, transparent, down, 1.0f,
                      transparent, 0.0f);
}
} // namespace

Editor::Editor (Processor& processorToEdit) : juce::AudioProcessorEditor (processorToEdit), settingsButton ({}), presetMenu (processorToEdit, *this)
{
    setLookAndFeel (&mainLookAndFeel);

    addFaceAndNeedle();
    addControls();
    setTooltips();

    addAndMakeVisible (settingsButton);
    settingsButton.setColour (juce::TextButton::buttonColourId, transparent);
    settingsButton.setColour (juce::TextButton::buttonOnColourId, transparent);
    settingsButton.addListener (this);

    settingsPanel = std::make_unique<SettingsComponent>();
    addChildComponent (*settingsPanel);
    settingsPanel->setVisible (false);

    const auto& settings = settingsPanel->workingValues;
    tooltipsShown = settings.tooltipsEnabled;
    showTooltips (tooltipsShown);
    applySensitivity ((float) settings.knobSensitivity);

    // The size the user last chose; a size this window does not offer leaves the standard one.
    setWindowSize (readWindowSize (getSettingsFile()));

    setFixedSize();

    seenBlocks = processorToEdit.blocksFinished.load (std::memory_order_acquire);
    startTimer (timerPeriodMs);
}

Editor::~Editor()
{
    setLookAndFeel (nullptr);
    needle.reset();
}

Processor& Editor::owner() const
{
    return static_cast<Processor&> (processor);
}

// The artwork's size times the scale and the window size, truncated.
juce::Point<int> Editor::sizeAt (int percent)
{
    const auto scale = (float) Layout::artwork::windowScale;
    const auto factor = (float) percent / 100.0f;
    return { (int) ((float) Layout::artwork::width * scale * factor), (int) ((float) Layout::artwork::height * scale * factor) };
}

void Editor::setFixedSize()
{
    const auto size = sizeAt (windowSize);
    setSize (size.x, size.y);
}

float Editor::sizeFactor() const
{
    return (float) windowSize / 100.0f;
}

void Editor::setWindowSize (int percent)
{
    if (std::find (std::begin (windowSizes), std::end (windowSizes), percent) == std::end (windowSizes))
        return;

    windowSize = percent;
    setFixedSize();
}

void Editor::chooseWindowSize (int percent)
{
    setWindowSize (percent);
    writeWindowSize (getSettingsFile(), windowSize);
}

juce::PopupMenu Editor::windowSizeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Window size");
    // An item's action runs after the menu has closed, when the host may have closed the window too.
    for (const auto percent : windowSizes)
        menu.addItem (juce::String (percent) + " %", true, percent == windowSize,
                      [editor = juce::Component::SafePointer<Editor> (this), percent] {
                          if (editor != nullptr)
                              editor->chooseWindowSize (percent);
                      });
    return menu;
}

juce::PopupMenu Editor::contextMenu()
{
    auto menu = windowSizeMenu();
    menu.addSeparator();
    menu.addSubMenu ("Presets", presetMenu.menu());
    return menu;
}

void Editor::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == background.get() && e.mods.isPopupMenu())
        contextMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (background.get()).withMousePosition());
}

// The face lies under the needle, and both lie under the background, whose glass window shows them.
void Editor::addFaceAndNeedle()
{
    auto& plugin = owner();

    meterFace = std::make_unique<ImageButton_Param> (plugin.bypassParam);
    addAndMakeVisible (*meterFace);
    setFaceImages (*meterFace, Artwork::vuFace (true), 0.0f, Artwork::vuFace (false));

    needle = std::make_unique<VUneedleComponent> ("VU Needle Component");
    needle->setBufferedToImage (true);
    addAndMakeVisible (*needle);
    needle->needleWidth = (float) Layout::needle::width;
    needle->rebuildNeedlePath();
    needle->shadowImage = Artwork::needleShadow();
    needle->needleColour = juce::Colour (Palette::needleBrown);

    // The needle opens at rest: no reduction (the reading of 0 dB) or no output.
    showNeedleAt (meterToNeedle (plugin.vuModeParam->getIndex() == 0 ? MeterRelease::restingGainReductionReading
                                                                     : MeterRelease::restingVuReading));

    background = std::make_unique<ArtworkImageComponent>();
    addAndMakeVisible (*background);
    background->setImage (Artwork::background(),
                          juce::RectanglePlacement::fillDestination | juce::RectanglePlacement::yTop);
    // A right-click on the panel offers the window sizes and the presets.
    background->addMouseListener (this, false);
}

void Editor::addControls()
{
    auto& plugin = owner();

    powerButton = std::make_unique<ImageButton_Param> (plugin.bypassParam);
    addAndMakeVisible (*powerButton);
    setFaceImages (*powerButton, Artwork::power (true), 1.0f, Artwork::power (false));

    meterBypassButton = std::make_unique<TextButton_Param> (plugin.bypassParam);
    addAndMakeVisible (*meterBypassButton);
    meterBypassButton->setButtonText ({});

    compressKnob = std::make_unique<FilmstripSlider_Param_Label> (plugin.compressParam);
    makeupKnob = std::make_unique<FilmstripSlider_Param_Label> (plugin.makeupParam);
    for (auto* knob : { compressKnob.get(), makeupKnob.get() })
    {
        knob->knob.setFrames (&Artwork::knobFrame, Layout::knob::frames);
        knob->valueLabel.setColour (juce::Label::textColourId, juce::Colour (Palette::readoutGold));
        addAndMakeVisible (*knob);
    }

    timingSwitch = std::make_unique<FilmstripSlider_Param_Choice> (plugin.timingParam);
    addAndMakeVisible (*timingSwitch);
    timingSwitch->setFilmstrip (Artwork::timingSwitchFilmstrip(), Layout::lever::frames);
    timingSwitch->setSliderStyle (juce::Slider::RotaryHorizontalDrag);
    timingSwitch->setMouseDragSensitivity (180);

    timingLabels = std::make_unique<RadioButton> (plugin.timingParam);
    addAndMakeVisible (*timingLabels);

    vuModeBox = std::make_unique<ComboBox_Param> (plugin.vuModeParam);
    addAndMakeVisible (*vuModeBox);
    vuModeBox->addItem ("GR", 1);
    vuModeBox->addItem ("OUT", 2);
    vuModeBox->setJustificationType (juce::Justification::right);
}

void Editor::setTooltips()
{
    powerButton->setTooltip ("click to bypass the unit. You can also click on the VU to bypass/unbypass the comp.");
    meterBypassButton->setTooltip ("Click at the VU meter to bypass/unbypass the compressor.");
    compressKnob->knob.setTooltip ("compression amount");
    makeupKnob->knob.setTooltip ("makeup gain in dB");
    timingSwitch->setTooltip (
        "drag the switch or click at the labels to change the timing constants of the compressor.");
    vuModeBox->setTooltip ("Click to switch the VU-mode (Gain Reduction or Output)");
    settingsButton.setTooltip ("click to enter the global settings menu");
}

void Editor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (Palette::nearBlack));
}

void Editor::resized()
{
    // The window keeps its size whatever the host asks for.
    setFixedSize();

    // The children are laid out at the standard size and drawn enlarged with the window, so
    // that they keep their pixel layout and take their clicks where they are drawn.
    const auto standardWidth = (int) ((float) Layout::artwork::width * scale);
    const auto standardHeight = (int) ((float) Layout::artwork::height * scale);
    const auto enlargement = juce::AffineTransform::scale (sizeFactor());
    for (auto* child : getChildren())
        child->setTransform (enlargement);

    // The panel's width is a fraction of the window's, its other bounds fractions of its width.
    namespace panel = Layout::settingsPanel;
    const auto panelWidth = (int) (standardWidth * panel::width);
    settingsPanel->setBounds ((int) (panel::x * panelWidth), (int) (panel::y * panelWidth), panelWidth,
                              (int) (panel::height * panelWidth));

    background->setBounds (0, 0, standardWidth, standardHeight);
    if (presetMenu.dialog != nullptr)
        presetMenu.dialog->setBounds (0, 0, standardWidth, standardHeight);

    const auto scaled = [this] (int artworkPixels) { return juce::roundToInt ((float) artworkPixels * scale); };

    for (auto* knob : { compressKnob.get(), makeupKnob.get() })
    {
        knob->labelHeight = scaled (Layout::knob::labelHeight);
        knob->labelGap = scaled (Layout::knob::labelGap);
    }

    namespace areas = Layout::areas;
    const Placement layout[] = {
        { settingsButton, areas::settingsButton },
        { *compressKnob, areas::compressKnob },
        { *makeupKnob, areas::makeupKnob },
        { *meterFace, areas::meterFace },
        // The meter's lowest strip is left to the background: a click there does nothing.
        { *meterBypassButton, areas::meterFace, 1, Layout::meter::clickStripHeight },
        { *needle, areas::needle },
        { *vuModeBox, areas::vuModeBox },
        { *timingSwitch, areas::timingSwitch },
        // One caption zone per lever position.
        { *timingLabels, areas::timingLabel, Layout::lever::frames },
        { *powerButton, areas::powerButton },
    };

    for (const auto& place : layout)
    {
        const auto& area = place.area;
        place.component.setBounds (scaled (area.x), scaled (area.y), place.widthCount * scaled (area.width),
                                   scaled (area.height) - scaled (place.heightCut));

        if (&place.component == needle.get())
            needle->rebuildNeedlePath();
    }
}

void Editor::timerCallback()
{
    const auto& settings = settingsPanel->workingValues;

    if (compressKnob->valueLabel.isVisible() != settings.knobValuesVisible)
        for (auto* knob : { compressKnob.get(), makeupKnob.get() })
            knob->valueLabel.setVisible (settings.knobValuesVisible);

    applyKnobMode (settings.knobMode);

    auto& plugin = owner();
    if (plugin.grMeterToVU.load() != settings.grMeterSlow)
    {
        plugin.grMeterToVU = settings.grMeterSlow;
        plugin.requestMeterRedesign();
    }

    if (settings.tooltipsEnabled != tooltipsShown)
    {
        tooltipsShown = settings.tooltipsEnabled;
        showTooltips (tooltipsShown);
    }

    // The knobs take the sensitivity at 32-bit float precision.
    const auto sensitivity = (float) settings.knobSensitivity;
    if (sensitivity != appliedSensitivity)
        applySensitivity (sensitivity);

    moveNeedle();
}

void Editor::buttonClicked (juce::Button* button)
{
    if (button == &settingsButton)
        settingsPanel->setVisible (! settingsPanel->isVisible());
}

// Tips are drawn in JUCE's default look: the window has no parent and no look-and-feel of its own.
void Editor::showTooltips (bool shouldShow)
{
    if (! shouldShow)
    {
        tooltipWindow.reset();
        return;
    }

    if (tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, 700);
        tooltipWindow->setMillisecondsBeforeTipAppears (200);
    }
}

void Editor::applySensitivity (float sensitivity)
{
    appliedSensitivity = sensitivity;

    for (auto* knob : { compressKnob.get(), makeupKnob.get() })
        knob->knob.setMouseDragSensitivity ((int) (sensitivity * 500.0f));
}

// A mode outside the known ones (a hand-edited settings file) leaves the knobs as they are.
void Editor::applyKnobMode (int mode)
{
    if (mode < 0 || mode >= (int) std::size (knobStyles))
        return;

    const auto style = knobStyles[mode];
    if (compressKnob->knob.getSliderStyle() != style)
        for (auto* knob : { compressKnob.get(), makeupKnob.get() })
            knob->knob.setSliderStyle (style);
}

double Editor::stopDelaySeconds() const
{
    return 2.0 * owner().lastBlockSeconds.load() + stoppedAfterTimerPeriods * timerPeriodMs * 0.001;
}

// While blocks come, the needle shows the reading of the meter mode the audio thread last ran.
// A meter mode other than gain reduction or output keeps the needle where it is: mapping the
// shown position through the meter scale again would make the needle creep. Once blocks stop
// coming (or before the first one), the readings fall to rest as the meter's own filters would
// make them fall, and the needle shows the one of the mode chosen now.
void Editor::moveNeedle()
{
    auto& plugin = owner();
    const auto now = clock();

    const auto blocks = plugin.blocksFinished.load (std::memory_order_acquire);
    if (! lastBlockSeenAt)
        lastBlockSeenAt = now;

    if (blocks != seenBlocks)
    {
        seenBlocks = blocks;
        lastBlockSeenAt = now;
        releasing = false;
    }
    else if (! releasing && (blocks == 0 || now - *lastBlockSeenAt > stopDelaySeconds()))
    {
        startRelease (now);
    }

    if (releasing)
    {
        showNeedleAt (releasedPosition (now));
        return;
    }

    const auto mode = plugin.vuMode.load();
    if (mode != 0 && mode != 1)
        return;

    showNeedleAt (meterToNeedle (mode == 0 ? plugin.grMeterValue.load() : plugin.vuMeterValue.load()));
}

void Editor::startRelease (double now)
{
    auto& plugin = owner();
    releasing = true;
    releasedUntil = now;
    releaseSlowMeter = plugin.grMeterToVU.load();
    meterRelease.design (plugin.getSampleRate(), releaseSlowMeter);
    meterRelease.start (plugin.grMeterValue.load(), plugin.vuMeterValue.load());
}

float Editor::releasedPosition (double now)
{
    auto& plugin = owner();
    if (plugin.grMeterToVU.load() != releaseSlowMeter)
    {
        releaseSlowMeter = ! releaseSlowMeter;
        meterRelease.design (plugin.getSampleRate(), releaseSlowMeter);
    }

    meterRelease.advance (now - releasedUntil);
    releasedUntil = now;

    if (plugin.vuModeParam->getIndex() == 0)
        return meterToNeedle (meterRelease.gainReductionAtRest() ? MeterRelease::restingGainReductionReading
                                                                 : meterRelease.getGainReductionReading());
    return meterToNeedle (meterRelease.vuAtRest() ? MeterRelease::restingVuReading : meterRelease.getVuReading());
}

void Editor::showNeedleAt (float position)
{
    owner().meterDisplayValue = (double) position;

    if (position != needle->needlePosition)
    {
        needle->needlePosition = position;
        needle->repaint();
    }
}

// The processor's window is made on the window's side, so that processor/ needs nothing of it.
juce::AudioProcessorEditor* Processor::createEditor()
{
    return new Editor (*this);
}
