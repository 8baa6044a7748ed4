#include "editor/Editor.h"
#include "tests/editor/MouseEvents.h"
#include "tests/editor/TestSnapshot.h"
#include "dsp/MeterRelease.h"
#include "processor/Processor.h"
#include "resources/Layout.h"
#include "settings/SettingsFile.h"
#include "tests/common/ComponentTestSupport.h"
#include "tests/common/ImageComparison.h"
#include "tests/common/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Calls a function for every timer in a component's tree: the window's and its controls'.
template <typename Function>
void forEachTimer (juce::Component& component, Function&& function)
{
    // A component that is not a timer is passed over, but its children are still searched. A timer
    // held as a member of a component, not inherited by it, is not found.
    if (auto* timer = dynamic_cast<juce::Timer*> (&component))
        function (*timer);

    // The parent's callback has already run, so children it added or removed are taken into
    // account here. A child's callback must not add or remove siblings, because this loop walks
    // the live child list.
    for (auto* child : component.getChildren())
        forEachTimer (*child, function);
}

// One poll of every control's timer and the editor's own: what 100 ms on screen would do.
void tickAll (juce::Component& component)
{
    forEachTimer (component, [] (juce::Timer& timer) { timer.timerCallback(); });
}

// Mean brightness of a painted component, 0 (black or empty) to 1 (white).
double brightness (juce::Component& component)
{
    const auto image = paintedImage (component);
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Weighting by alpha makes a transparent pixel count as black, so a face drawn with
            // less opacity also reads as darker.
            sum += pixel.getFloatAlpha() * pixel.getPerceivedBrightness();
        }
    // The mean is taken over the full area, empty pixels included, so the component needs a
    // non-zero size.
    return sum / (image.getWidth() * image.getHeight());
}

struct EditorTest : ::testing::Test
{
    EditorTest() { open(); }

    // Opens a new window, as the host does; its settings panel reads the settings file.
    void open()
    {
        // Destroys the old window first; assigning straight away would build the new one while the
        // old one still exists.
        editor.reset();
        editor = std::make_unique<Editor> (processor);
        editor->setVisible (true);
        // The tests tick the timers themselves; JUCE's timer thread would tick them at times
        // of its choosing, inside whatever deliverMessages() delivers.
        forEachTimer (*editor, [] (juce::Timer& timer) { timer.stopTimer(); });
    }

    // Looked up on each call because open() replaces the editor; a reference kept from before
    // open() would dangle.
    SettingsComponent& panel() { return *editor->settingsPanel; }

    void clickPanel (const char* buttonName)
    {
        // triggerClick only posts a message, so the button's action has not happened until
        // deliverMessages() runs. No mouse position is involved, so this works while the panel is
        // hidden.
        childNamed<juce::Button> (panel(), buttonName).triggerClick();
        deliverMessages();
    }

    // A click where a user would click: the event goes to whatever the window shows there.
    juce::Component& clickAt (juce::Point<int> point)
    {
        // The lookup respects stacking and hit tests. It gives null outside the window and the
        // editor itself where no child takes the point.
        auto* target = editor->getComponentAt (point);
        if (target == nullptr)
            throw std::runtime_error ("nothing under the mouse");

        // A combo box hears the mouse through its inner label, as one of the label's mouse listeners.
        std::vector<juce::Component*> hearers { target };
        if (auto* box = dynamic_cast<juce::ComboBox*> (target->getParentComponent()))
            hearers.push_back (box);

        // getLocalPoint undoes the transforms between the window and the target, so the same click
        // works in an enlarged window.
        const auto local = target->getLocalPoint (editor.get(), point).toFloat();
        for (auto* c : hearers)
            c->mouseDown (MouseEvents::at (*target, local));
        // The release follows once each hearer has had its press, and carries no modifiers because
        // the button is up by then.
        for (auto* c : hearers)
            c->mouseUp (MouseEvents::at (*target, local, {}));
        // Lets whatever the handlers posted take effect before the caller checks the result.
        deliverMessages();
        return *target;
    }

    // The child of the window that holds the component at a point.
    juce::Component* childAt (juce::Point<int> point)
    {
        // Climbs from the innermost component to the one directly below the editor. The result is
        // null both outside the window and where the editor itself is hit, since the editor is not
        // its own child.
        for (auto* c = editor->getComponentAt (point); c != nullptr; c = c->getParentComponent())
            if (c->getParentComponent() == editor.get())
                return c;
        return nullptr;
    }

    // Drags a slider from its centre by an offset, as JUCE's mouse source would.
    static void drag (juce::Slider& slider, juce::Point<float> offset)
    {
        // The handlers are called directly with no hit test, so a slider that is covered can be
        // dragged too. Negative y offsets drag upwards.
        const auto start = slider.getLocalBounds().getCentre().toFloat();
        const auto left = juce::ModifierKeys::leftButtonModifier;
        slider.mouseDown (MouseEvents::at (slider, start));
        // The start point goes along as the mouse-down position, from which the slider measures
        // how far it was dragged.
        slider.mouseDrag (MouseEvents::at (slider, start + offset, left, 1, start));
        slider.mouseUp (MouseEvents::at (slider, start + offset, {}, 1, start));
    }

    // Member order matters: the home exists before the processor and the editor are built and
    // outlasts both, and the editor is destroyed before the processor it was given.
    TempHome home;
    Processor processor;
    std::unique_ptr<Editor> editor;
};
} // namespace

TEST_F (EditorTest, KeepsItsFixedSizeWhateverTheHostAsks)
{
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 721, 296));

    const juce::Rectangle<int> asked[] = { { 10, 20, 1000, 600 }, { 0, 0, 300, 100 } };
    for (const auto& bounds : asked)
    {
        // The position is honoured and the size is not: a request for (10, 20, 1000, 600) ends as
        // (10, 20, 721, 296). The panel's bounds show that the layout inside did not follow the
        // request either.
        editor->setBounds (bounds);
        EXPECT_EQ (editor->getBounds(), bounds.withSize (721, 296));
        EXPECT_EQ (editor->settingsPanel->getBounds(), juce::Rectangle<int> (143, 17, 432, 241));
    }
}

TEST_F (EditorTest, LaysOutEveryChildOnItsAreaOfTheArtwork)
{
    // Each coordinate of an artwork area is scaled and rounded on its own.
    const auto px = [s = editor->scale] (int artworkPixels) { return juce::roundToInt ((float) artworkPixels * s); };
    // A width is rounded by itself, not as the difference of two rounded edges. At a scale of 0.6,
    // x = 1 and width = 1 both round to 1, so the right edge is 2, although 2 * 0.6 alone would
    // round to 1.
    const auto onWindow = [&px] (const Layout::Area& a) { return juce::Rectangle<int> (px (a.x), px (a.y), px (a.width), px (a.height)); };

    namespace areas = Layout::areas;
    const auto captionZone = onWindow (areas::timingLabel);
    // The bypass button stops short of the lowest strip of the meter, so clicks there fall through
    // to what lies beneath.
    const auto clickZone = onWindow (areas::meterFace).withTrimmedBottom (px (Layout::meter::clickStripHeight));
    struct Case
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    auto& e = *editor;
    const Case cases[] = {
        { e.background.get(), e.getLocalBounds() },
        { &e.settingsButton, onWindow (areas::settingsButton) },
        { e.compressKnob.get(), onWindow (areas::compressKnob) },
        { e.makeupKnob.get(), onWindow (areas::makeupKnob) },
        { e.meterFace.get(), onWindow (areas::meterFace) },
        { e.meterBypassButton.get(), clickZone },
        { e.needle.get(), onWindow (areas::needle) },
        { e.vuModeBox.get(), onWindow (areas::vuModeBox) },
        { e.timingSwitch.get(), onWindow (areas::timingSwitch) },
        { e.timingLabels.get(), captionZone.withWidth (captionZone.getWidth() * Layout::lever::frames) },
        { e.powerButton.get(), onWindow (areas::powerButton) },
    };

    // The component's name in the message tells which row of the table failed.
    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.component->getName();

    // At six tenths: three caption zones of 40 pixels (not 120.6 rounded), the value label under
    // the knob, and the panel as fractions of the window's width.
    EXPECT_EQ (e.timingLabels->getBounds(), juce::Rectangle<int> (301, 235, 120, 30));
    EXPECT_EQ (e.compressKnob->valueLabel.getBounds(), juce::Rectangle<int> (46, 133, 48, 16));
    EXPECT_EQ (e.settingsPanel->getBounds(), juce::Rectangle<int> (143, 17, 432, 241));
}

TEST_F (EditorTest, StacksTheChildrenFromTheMeterFaceUpToThePanel)
{
    auto& e = *editor;
    // JUCE paints child 0 first. The meter face and the needle lie below the background, so the
    // mouse meets the background first; that is why a separate bypass button sits above it.
    const juce::Component* bottomToTop[]
        = { e.meterFace.get(), e.needle.get(), e.background.get(), e.powerButton.get(),
            e.meterBypassButton.get(), e.compressKnob.get(), e.makeupKnob.get(), e.timingSwitch.get(),
            e.timingLabels.get(), e.vuModeBox.get(), &e.settingsButton, e.settingsPanel.get() };

    // Fatal on purpose: with a different number of children the loop below could read past the end
    // of the array.
    ASSERT_EQ (e.getNumChildComponents(), (int) std::size (bottomToTop));
    for (int i = 0; i < e.getNumChildComponents(); ++i)
        EXPECT_EQ (e.getChildComponent (i), bottomToTop[i]) << "child " << i;

    EXPECT_FALSE (e.settingsPanel->isVisible());
    EXPECT_EQ (e.needle->getName(), "VU Needle Component");
}

TEST_F (EditorTest, TooltipsFollowThePanelBeforeSaving)
{
    // With no settings file the window starts without tooltips, so the one found later must come
    // from the click.
    EXPECT_EQ (editor->tooltipWindow, nullptr);

    clickPanel ("buttonSetTooltipsYes");
    EXPECT_EQ (editor->tooltipWindow, nullptr) << "applied at the next tick, not at once";
    editor->timerCallback();
    ASSERT_NE (editor->tooltipWindow, nullptr);
    // Without a parent component the tooltip is a desktop window of its own, not a child inside
    // the editor.
    EXPECT_EQ (editor->tooltipWindow->getParentComponent(), nullptr);
    EXPECT_FALSE (getSettingsFile().exists());

    clickPanel ("buttonSetTooltipsNo");
    editor->timerCallback();
    EXPECT_EQ (editor->tooltipWindow, nullptr);
}

TEST_F (EditorTest, SavedTooltipSettingOpensTheWindowWithTooltips)
{
    // The third value is the one that turns tooltips on. The file has to be written before open(),
    // and no tick follows, so the window must have applied the setting while it was being built.
    writeGlobalSettings (getSettingsFile(), { 1.0, 0, true, true, true });
    open();
    EXPECT_NE (editor->tooltipWindow, nullptr);
}

TEST_F (EditorTest, LogoTogglesThePanelAndHidingItKeepsUnsavedValuesForThisWindowOnly)
{
    // The panel covers y from 17 to 257, so y = 30 is on the logo and under the open panel, while
    // y = 15 is two pixels above the panel and still reaches the logo.
    const juce::Point<int> logo { 357, 30 }, logoBesidePanel { 357, 15 };

    EXPECT_EQ (childAt (logo), &editor->settingsButton);
    clickAt (logo);
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (childAt (logo), editor->settingsPanel.get()) << "the open panel covers most of the logo";

    clickPanel ("buttonSetShowKnobValuesNo");
    // Makes sure the next click really lands on the logo; otherwise the panel staying open would
    // have a misleading cause.
    ASSERT_EQ (childAt (logoBesidePanel), &editor->settingsButton);
    clickAt (logoBesidePanel);
    EXPECT_FALSE (panel().isVisible());

    editor->timerCallback();
    EXPECT_FALSE (editor->compressKnob->valueLabel.isVisible());
    EXPECT_FALSE (editor->makeupKnob->valueLabel.isVisible());
    EXPECT_FALSE (getSettingsFile().exists());

    // Nothing was saved, so the new window's panel falls back to the default, in which knob values
    // are shown.
    open();
    editor->timerCallback();
    EXPECT_TRUE (panel().workingValues.knobValuesVisible);
    EXPECT_TRUE (editor->compressKnob->valueLabel.isVisible());
    EXPECT_TRUE (editor->makeupKnob->valueLabel.isVisible());
}

TEST_F (EditorTest, KnobDragDistanceFollowsTheSensitivityAndTheLeverNeedsOneHundredEightyPixels)
{
    struct Case
    {
        float sensitivity;
        int pixelsForFullRange;
    };
    // The distance is 500 pixels times the sensitivity: 0.3 gives 150 and 1.8 gives 900.
    const Case cases[] = { { 1.0f, 500 }, { 0.3f, 150 }, { 1.8f, 900 } };

    for (const auto& c : cases)
    {
        // Writes the panel's working value directly, without its control; the editor hands it to
        // the knobs at the tick that follows.
        panel().workingValues.knobSensitivity = c.sensitivity;
        editor->timerCallback();

        for (auto* knob : { editor->compressKnob.get(), editor->makeupKnob.get() })
            EXPECT_EQ (knob->knob.getMouseDragSensitivity(), c.pixelsForFullRange) << c.sensitivity;

        // Dragged up by 100 pixels from 0, COMPRESS (0 to 48) moves by 48 * 100 / distance.
        *processor.compressParam = 0.0f;
        // The knob takes over the 0 from the parameter here; without this the drag would start
        // from the value the previous case left.
        editor->compressKnob->knob.timerCallback();
        drag (editor->compressKnob->knob, { 0.0f, -100.0f });
        // Counts in tenths, the parameter's step: 500 pixels give 96 tenths or 9.6, 150 give 320
        // or 32.0, and 900 give 53.3, rounded to 53 or 5.3.
        const auto expected = std::round (480.0f * 100.0f / (float) c.pixelsForFullRange) / 10.0f;
        EXPECT_NEAR (processor.compressParam->get(), expected, 1e-4f) << c.sensitivity << " (one step is 0.1)";
    }

    // From FAST the lever passes the middle of SLOW and AUTO after 135 pixels to the right.
    struct LeverCase
    {
        float pixels;
        int timing;
    };
    // The 180 pixels span two steps of 90. 130 pixels are 1.44 steps and round to SLOW, 140 are
    // 1.56 and round to AUTO.
    for (const auto& c : { LeverCase { 130.0f, 1 }, LeverCase { 140.0f, 2 } })
    {
        *processor.timingParam = 0;
        editor->timingSwitch->timerCallback();
        drag (*editor->timingSwitch, { c.pixels, 0.0f });
        EXPECT_EQ (processor.timingParam->getIndex(), c.timing) << c.pixels;
    }
    // The last sensitivity applied above was 1.8, so this also shows that the setting leaves the
    // lever alone.
    EXPECT_EQ (editor->timingSwitch->getMouseDragSensitivity(), 180);
}

TEST_F (EditorTest, KnobModeFollowsThePanelAndCancelRestoresTheSavedMode)
{
    const juce::Slider::SliderStyle styles[] = { juce::Slider::RotaryVerticalDrag, juce::Slider::RotaryHorizontalDrag,
                                                 juce::Slider::RotaryHorizontalVerticalDrag };
    auto& box = childNamed<juce::ComboBox> (panel(), "comboboxKnobMode");

    // Counts down because mode 0 is the style the knobs start with; beginning at 2 makes each pass
    // a real change.
    for (int mode = 2; mode >= 0; --mode)
    {
        // The synchronous notification runs the panel's handler before the tick, so the tick
        // already finds the new mode.
        box.setSelectedItemIndex (mode, juce::sendNotificationSync);
        editor->timerCallback();
        EXPECT_EQ (editor->compressKnob->knob.getSliderStyle(), styles[mode]) << mode;
        EXPECT_EQ (editor->makeupKnob->knob.getSliderStyle(), styles[mode]) << mode;
    }

    box.setSelectedItemIndex (2, juce::sendNotificationSync);
    editor->timerCallback();
    // Shown first so that the final check proves Cancel hid the panel, which is hidden in a new
    // window anyway.
    panel().setVisible (true);
    clickPanel ("buttonSetCancel");
    editor->timerCallback();
    EXPECT_EQ (editor->compressKnob->knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_FALSE (panel().isVisible());
}

TEST_F (EditorTest, UnknownKnobModeFromTheFileLeavesTheDragModeAlone)
{
    writeGlobalSettings (getSettingsFile(), { 1.0, 7, false, true, true });
    open();
    // The number passes from the file into the working values unchanged; it is ignored only when
    // the editor applies it.
    ASSERT_EQ (panel().workingValues.knobMode, 7);

    editor->timerCallback();
    EXPECT_EQ (editor->compressKnob->knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);

    // Moves the knobs to mode 1 before the unknown mode returns. Ending on horizontal tells "left
    // alone" apart from "reset to vertical", which the first check cannot do.
    panel().workingValues.knobMode = 1;
    editor->timerCallback();
    panel().workingValues.knobMode = 7;
    editor->timerCallback();
    EXPECT_EQ (editor->compressKnob->knob.getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
    EXPECT_EQ (editor->makeupKnob->knob.getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
}

TEST_F (EditorTest, NeedleOpensAtRestInEitherMeterMode)
{
    EXPECT_EQ (editor->needle->needlePosition, 0.64f);

    *processor.vuModeParam = 1;
    open();
    EXPECT_EQ (editor->needle->needlePosition, meterToNeedle (0.0));
}

TEST_F (EditorTest, NeedleFollowsTheReadingOfTheProcessorsMeterMode)
{
    processor.grMeterValue = 0.1;
    processor.vuMeterValue = 0.8;

    struct Case
    {
        int vuMode;
        float position;
    };
    // meterToNeedle (0.1) = 0.146, meterToNeedle (0.8) = 0.79466668; an unknown mode keeps the needle.
    const Case cases[] = { { 0, 0.146f }, { 1, 0.79466668f }, { 5, 0.79466668f }, { -1, 0.79466668f } };
    for (const auto& c : cases)
    {
        processor.vuMode = c.vuMode;
        // Blocks come: the audio thread has just written the readings.
        for (int tick = 0; tick < 2; ++tick)
        {
            ++processor.blocksFinished;
            editor->timerCallback();
        }
        EXPECT_FLOAT_EQ (editor->needle->needlePosition, c.position) << c.vuMode;
        EXPECT_EQ (processor.meterDisplayValue.load(), (double) editor->needle->needlePosition);
    }
}

TEST_F (EditorTest, MeterSpeedSettingReachesTheProcessorsMeterWhileAudioRuns)
{
    // This processor and one that keeps the slow meter settle on silence; then this editor
    // switches to the fast meter and both compress the same loud tone hard for 50 ms.
    Processor slowReference;
    auto run = [] (Processor& p, int blocks, float level) {
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        for (int block = 0; block < blocks; ++block)
        {
            // The phase runs on from block to block within one call, so there is no jump at a
            // block's edge. At 48 kHz, 0.0575 radians per sample is a tone of about 440 Hz.
            for (int i = 0; i < 480; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, level * (float) std::sin (0.0575 * (block * 480 + i)));
            p.processBlock (buffer, midi);
        }
        return p.grMeterValue.load();
    };

    // Both processors get the same preparation, which leaves the meter speed as the only
    // difference between them.
    for (auto* p : { &processor, &slowReference })
    {
        p->setPlayConfigDetails (2, 2, 48000.0, 480);
        p->prepareToPlay (48000.0, 480);
        *p->compressParam = 48.0f;
        // 200 blocks of 480 samples at 48 kHz are two seconds of silence; the 5 blocks used later
        // are 50 ms.
        run (*p, 200, 0.0f);
    }

    ASSERT_TRUE (processor.grMeterToVU.load());
    clickPanel ("buttonSetGRmeterFast");
    // The click changed only the panel's value; this tick carries it to the processor, where true
    // stands for the slow meter.
    editor->timerCallback();
    EXPECT_FALSE (processor.grMeterToVU.load());

    // After 50 ms the fast meter reads about 0.45, the slow one still about 0.64.
    const auto fast = run (processor, 5, 0.7f);
    const auto slow = run (slowReference, 5, 0.7f);
    // A lower reading means more reduction. With the readings above, 0.45 has to be below 0.64 -
    // 0.1 = 0.54.
    EXPECT_LT (fast, slow - 0.1) << "the fast meter shows the reduction sooner";
}

namespace
{
// A host's audio and the editor's timer on one clock of the test's own: the host plays blocks
// of a loud tone at COMPRESS 48 and MAKE-UP 24 (about +5 VU) up to the clock's time, the timer
// ticks every 41 ms.
struct MeterReleaseTest : EditorTest
{
    MeterReleaseTest() { useClock(); }

    void useClock()
    {
        editor->clock = [this] { return now; };
    }

    void prepare (double rate, int blockLength)
    {
        sampleRate = rate;
        buffer.setSize (2, blockLength);
        processor.setPlayConfigDetails (2, 2, rate, blockLength);
        processor.prepareToPlay (rate, blockLength);
        *processor.compressParam = 48.0f;
        *processor.makeupParam = 24.0f;
        playedUntil = now;
    }

    // Plays the blocks due by the clock's time.
    void play()
    {
        juce::MidiBuffer midi;
        const auto blockSeconds = buffer.getNumSamples() / sampleRate;
        while (playedUntil + blockSeconds <= now)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, 0.7f * (float) std::sin (0.0575 * (double) (playedSamples + i)));
            playedSamples += buffer.getNumSamples();
            playedUntil += blockSeconds;
            processor.processBlock (buffer, midi);
        }
    }

    void tick (bool playing)
    {
        now += Editor::timerPeriodMs * 0.001;
        if (playing)
            play();
        else
            playedUntil = now;
        editor->timerCallback();
    }

    // While blocks come, the meter mode is the one the audio thread last ran.
    float shownReading() const
    {
        return meterToNeedle (processor.vuMode.load() == 0 ? processor.grMeterValue.load() : processor.vuMeterValue.load());
    }

    float restPosition() const
    {
        return meterToNeedle (processor.vuModeParam->getIndex() == 0 ? MeterRelease::restingGainReductionReading
                                                                     : MeterRelease::restingVuReading);
    }

    // Plays for this long; the needle shows the processor's reading on every tick, as it always has.
    void playFor (double seconds)
    {
        const auto until = now + seconds;
        while (now < until)
        {
            tick (true);
            ASSERT_EQ (editor->needle->needlePosition, shownReading()) << "at " << now << " s";
        }
    }

    // How long the meter's own filters take from the processor's last readings until the needle
    // shows rest in the current mode, in 1 ms steps.
    double releaseTime() const
    {
        MeterRelease reference;
        reference.design (sampleRate, processor.grMeterToVU.load());
        reference.start (processor.grMeterValue.load(), processor.vuMeterValue.load());
        const auto gainReduction = processor.vuModeParam->getIndex() == 0;
        for (int ms = 0;; ++ms)
        {
            const auto atRest = gainReduction ? reference.gainReductionAtRest() : reference.vuAtRest();
            const auto reading = gainReduction ? reference.getGainReductionReading() : reference.getVuReading();
            if (atRest || meterToNeedle (reading) == restPosition())
                return ms * 0.001;
            reference.advance (0.001);
        }
    }

    double now = 1000.0;
    double sampleRate = 48000.0;
    double playedUntil = now;
    long playedSamples = 0;
    juce::AudioBuffer<float> buffer;
};
} // namespace

TEST_F (MeterReleaseTest, AfterProcessingStopsTheNeedleReachesRestAtTheMetersRelease)
{
    struct Case
    {
        const char* name;
        const char* speedButton;
        int mode;
    };
    const Case cases[] = {
        { "fast GR meter", "buttonSetGRmeterFast", 0 },
        { "slow GR meter", "buttonSetGRmeterSlow", 0 },
        { "output meter", "buttonSetGRmeterSlow", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clickPanel (c.speedButton);
        *processor.vuModeParam = c.mode;
        prepare (48000.0, 480);
        playFor (1.0);

        const auto stoppedAt = playedUntil;
        const auto lastPosition = editor->needle->needlePosition;
        ASSERT_NE (lastPosition, restPosition());
        const auto release = releaseTime();

        // The needle stands until the stop shows, then moves at the meter's pace: not at rest
        // within half its release, at rest within the release and a tick.
        while (now - stoppedAt <= editor->stopDelaySeconds())
        {
            tick (false);
            ASSERT_EQ (editor->needle->needlePosition, lastPosition) << "after " << now - stoppedAt << " s";
        }
        const auto releaseStart = now - Editor::timerPeriodMs * 0.001;
        while (editor->needle->needlePosition != restPosition() && now - releaseStart < 30.0)
        {
            tick (false);
            if (now - releaseStart < 0.5 * release)
            {
                ASSERT_NE (editor->needle->needlePosition, restPosition()) << "after " << now - releaseStart << " s";
            }
        }
        EXPECT_LE (now - releaseStart, release + 2.0 * Editor::timerPeriodMs * 0.001) << "release " << release << " s";

        // It stays there, and the next blocks show their readings at once.
        tick (false);
        EXPECT_EQ (editor->needle->needlePosition, restPosition());
        playFor (0.2);
    }
}

TEST_F (MeterReleaseTest, MeterModeSwitchedWhileStoppedMovesTheNeedleToThatMetersReading)
{
    // The fast meter's gain reduction recovers over 1.5 s, long after the output has fallen.
    clickPanel ("buttonSetGRmeterFast");
    prepare (48000.0, 480);
    playFor (1.0);
    const auto gainReduction = editor->needle->needlePosition;
    *processor.vuModeParam = 1;
    playFor (0.1);
    const auto output = editor->needle->needlePosition;
    ASSERT_GT (output, gainReduction + 0.2f) << "the loud tone reads far right of its gain reduction";

    // Stopped, before the readings have fallen far: each switch moves the needle at once to the
    // other meter's reading, far left for the gain reduction, far right for the output.
    const auto stoppedAt = playedUntil;
    while (now - stoppedAt <= editor->stopDelaySeconds())
        tick (false);
    for (int mode : { 0, 1, 0 })
    {
        const auto before = editor->needle->needlePosition;
        *processor.vuModeParam = mode;
        tick (false);
        const auto moved = editor->needle->needlePosition - before;
        EXPECT_GT (mode == 0 ? -moved : moved, 0.2f) << "switched to " << mode;
    }

    // At rest, each mode shows its own rest.
    for (int i = 0; i < 200; ++i)
        tick (false);
    for (int mode : { 1, 0, 1 })
    {
        *processor.vuModeParam = mode;
        tick (false);
        EXPECT_EQ (editor->needle->needlePosition, restPosition()) << mode;
    }
}

TEST_F (MeterReleaseTest, WindowReopenedInOutputModeShowsOutputRestUntilPlayback)
{
    *processor.vuModeParam = 1;
    open();
    useClock();
    for (int i = 0; i < 10; ++i)
    {
        tick (false);
        EXPECT_EQ (editor->needle->needlePosition, meterToNeedle (MeterRelease::restingVuReading)) << "tick " << i;
    }

    prepare (48000.0, 480);
    playFor (0.3);
    EXPECT_GT (editor->needle->needlePosition, 0.5f);
}

TEST_F (MeterReleaseTest, LongBlocksKeepTheNeedleOnTheirReadingsBetweenThem)
{
    // 8192 frames at 22.05 kHz: a block every 371 ms, nine ticks apart.
    for (int mode : { 0, 1 })
    {
        *processor.vuModeParam = mode;
        prepare (22050.0, 8192);
        playFor (5.0);
        ASSERT_NE (editor->needle->needlePosition, restPosition()) << mode;
    }
}

TEST_F (EditorTest, ClicksOnTheMeterAndOnPowerToggleBypassExceptInTheLowestStrip)
{
    struct Case
    {
        juce::Point<int> point;
        bool togglesBypass;
        bool flipsMeterMode;
    };
    const Case cases[] = {
        { { 360, 100 }, true, false }, // the meter's upper part
        { { 260, 150 }, true, false }, // just above the lowest strip
        { { 300, 160 }, false, false }, // the lowest strip: the background takes it
        { { 462, 170 }, false, false }, // the lowest strip at the right
        { { 440, 152 }, false, true }, // the mode box
        { { 646, 249 }, true, false }, // POWER
    };

    for (const auto& c : cases)
    {
        // Bypass is not reset between the cases, so the controls are first brought in line with
        // the state the previous click left.
        tickAll (*editor);
        const auto bypassed = processor.bypassParam->get();
        const auto faceBrightness = brightness (*editor->meterFace);
        const auto mode = processor.vuModeParam->getIndex();

        clickAt (c.point);
        tickAll (*editor);

        // An exclusive or: a toggling click gives the opposite of the earlier state, any other
        // click leaves it as it was.
        const auto expected = c.togglesBypass != bypassed;
        EXPECT_EQ (processor.bypassParam->get(), expected) << c.point.toString();
        EXPECT_EQ (processor.vuModeParam->getIndex() != mode, c.flipsMeterMode) << c.point.toString();
        const juce::Button* bypassControls[]
            = { editor->meterFace.get(), editor->powerButton.get(), editor->meterBypassButton.get() };
        // The three buttons show one parameter, so a click on one of them has to appear on the
        // others after the tick.
        for (auto* button : bypassControls)
            EXPECT_EQ (button->getToggleState(), expected) << c.point.toString();

        if (c.togglesBypass)
        {
            // Works in both directions: switching bypass on must make the face darker than before,
            // and switching it off must not.
            EXPECT_EQ (brightness (*editor->meterFace) < faceBrightness, expected) << "the face dims when bypassed";
        }
    }
}

namespace
{
struct SizeCase
{
    int percent;
    // The fraction is dropped, not rounded: 721 * 1.5 = 1081.5 gives 1081, and 721 * 1.25 = 901.25
    // gives 901.
    juce::Rectangle<int> window;
};
const SizeCase sizeCases[] = {
    { 100, { 0, 0, 721, 296 } },
    { 125, { 0, 0, 901, 370 } },
    { 150, { 0, 0, 1081, 444 } },
    { 200, { 0, 0, 1442, 592 } },
};

} // namespace

TEST_F (EditorTest, EveryWindowSizeEnlargesTheWindowAndEveryChildWithIt)
{
    for (const auto& c : sizeCases)
    {
        editor->setWindowSize (c.percent);
        EXPECT_EQ (editor->getBounds(), c.window) << c.percent;
        // a host asking for another size gets this one back
        editor->setBounds (0, 0, 300, 100);
        EXPECT_EQ (editor->getBounds(), c.window) << c.percent;

        const auto factor = (float) c.percent / 100.0f;
        juce::Component* children[] = { editor->background.get(), editor->compressKnob.get(), editor->needle.get(),
                                        editor->powerButton.get(), editor->settingsPanel.get() };
        for (auto* child : children)
        {
            // getBounds leaves out a component's transform and so stays at the layout of 100 %,
            // while getLocalArea includes it. Comparing the two shows that the enlargement is done
            // by transform, with the layout unchanged.
            const auto drawn = editor->getLocalArea (child, child->getLocalBounds().toFloat());
            const auto expected = child->getBounds().toFloat() * factor;
            EXPECT_NEAR (drawn.getX(), expected.getX(), 1e-3) << child->getName() << " at " << c.percent;
            EXPECT_NEAR (drawn.getY(), expected.getY(), 1e-3) << child->getName() << " at " << c.percent;
            EXPECT_NEAR (drawn.getWidth(), expected.getWidth(), 1e-3) << child->getName() << " at " << c.percent;
            EXPECT_NEAR (drawn.getHeight(), expected.getHeight(), 1e-3) << child->getName() << " at " << c.percent;
        }
    }

    // The loop ended at 200, so that is the size which has to remain.
    editor->setWindowSize (110);
    EXPECT_EQ (editor->getWindowSize(), 200) << "a size the menu does not offer is ignored";
}

TEST_F (EditorTest, ClicksLandWhereTheControlsAreDrawnAtEverySize)
{
    for (const auto& c : sizeCases)
    {
        editor->setWindowSize (c.percent);
        const auto factor = (float) c.percent / 100.0f;
        const auto drawnCentre = [&] (juce::Component& child) {
            return (child.getBounds().getCentre().toFloat() * factor).roundToInt();
        };

        // Each size toggles bypass once more, so the check is for a change and not for a fixed
        // state.
        const auto bypassed = processor.bypassParam->get();
        clickAt (drawnCentre (*editor->powerButton));
        tickAll (*editor);
        EXPECT_NE (processor.bypassParam->get(), bypassed) << "POWER at " << c.percent;
        EXPECT_EQ (editor->powerButton->getToggleState(), processor.bypassParam->get()) << c.percent;

        // the captions' click zones: the left one is FAST, the right one AUTO
        const auto labels = editor->timingLabels->getBounds().toFloat() * factor;
        // The shares are the centres of the outer two of three equal zones: at 100 % and a width
        // of 120, 20 and 100 pixels from the left. AUTO follows FAST, so its click always has to
        // move the value.
        for (const auto& [share, index] : { std::pair { 1.0f / 6.0f, 0 }, std::pair { 5.0f / 6.0f, 2 } })
        {
            clickAt ({ juce::roundToInt (labels.getX() + share * labels.getWidth()),
                       juce::roundToInt (labels.getCentreY()) });
            EXPECT_EQ (processor.timingParam->getIndex(), index) << c.percent;
        }
    }
}

TEST_F (EditorTest, PanelContextMenuOffersTheSizesAndEveryNewWindowOpensAtTheChosenOne)
{
    // The tick mark shows the size at the time of this call, so the menu must be fetched again
    // after a change.
    const auto menu = editor->windowSizeMenu();
    juce::StringArray names;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSectionHeader)
            names.add (it.getItem().text + (it.getItem().isTicked ? " ticked" : ""));
    EXPECT_EQ (names, juce::StringArray ({ "100 % ticked", "125 %", "150 %", "200 %" }));

    // Runs the item's action directly, so no popup has to open.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == "150 %")
            it.getItem().action();
    EXPECT_EQ (editor->getBounds(), sizeCases[2].window);
    // The size is in the file as soon as the item is chosen, before the panel's Save is pressed.
    EXPECT_EQ (readWindowSize (getSettingsFile()), 150);

    // the settings panel's save keeps the size
    editor->settingsPanel->setVisible (true);
    clickPanel ("buttonSetSave");
    open();
    EXPECT_EQ (editor->getWindowSize(), 150);
    EXPECT_EQ (editor->getBounds(), sizeCases[2].window);
}

TEST_F (EditorTest, DoubledArtworkAtDisplayScaleTwoAgreesWithTheStandardSetDownscaled)
{
    tickAll (*editor);
    const auto standard = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    // Same window, twice the pixels: 721 * 2 = 1442. Halving it afterwards brings both images to
    // one size for the comparison.
    const auto sharp = editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f);
    ASSERT_EQ (sharp.getWidth(), 1442);

    const auto d = difference (standard, halved (sharp), 24);
    EXPECT_LT (d.mean, 2.0);
    EXPECT_LT (d.shareBeyond, 0.01);

    // the doubled set is what drew it: the standard one enlarged is visibly softer
    juce::Image enlarged (juce::Image::ARGB, 1442, 592, true);
    {
        juce::Graphics g (enlarged);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (standard, juce::AffineTransform::scale (2.0f));
    }
    // The gap between the two standard-scale images, d.mean, is the yardstick; the enlarged
    // picture has to miss the sharp one by more than that.
    EXPECT_GT (difference (sharp, enlarged, 24).mean, d.mean);
}

TEST_F (EditorTest, HostScaleFactorDrawsAsTheSameWindowSize)
{
    editor->setWindowSize (200);
    tickAll (*editor);
    const auto sized = editor->createComponentSnapshot (editor->getLocalBounds());

    // A processor of its own keeps the second window's parameters and meter apart from the first.
    Processor other;
    Editor hostScaled (other);
    juce::Component host;
    host.setBounds (0, 0, 1442, 592);
    host.addAndMakeVisible (hostScaled);
    hostScaled.setScaleFactor (2.0f);
    tickAll (hostScaled);
    // The parent is captured because a component's own snapshot leaves out the transform set on
    // it, and with it the host's scale.
    const auto scaled = host.createComponentSnapshot (host.getLocalBounds());

    const auto d = difference (sized, scaled, 24);
    EXPECT_LT (d.mean, 0.5);
    EXPECT_LT (d.shareBeyond, 0.002);
}
