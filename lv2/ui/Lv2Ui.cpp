/*
 * Puts the plug-in's Editor into a window embedded in the host's, and turns the host's UI calls
 * into changes of the two. Port events go through the bridge to the shadow processor, whose
 * parameters the Editor shows. Sizes travel from the Editor to the window and from there to the
 * host, by way of the component listener. The host's scale comes in through option lists, at
 * construction or later, and is checked by scaleIn() both times.
 */
#include "lv2/ui/Lv2Ui.h"

#include "hostwindow/NearestWindowSize.h"

#include <lv2/atom/atom.h>

#include <cstdint>
#include <limits>

Lv2Ui::Lv2Ui (LV2UI_Write_Function write, LV2UI_Controller controller, const HostFeatures& features)
    : bridge (shadow, write, controller, features.touch),
      editor (std::make_unique<Editor> (shadow)),
      hostResize (features.resize)
{
    // The ids must be mapped before scaleIn() reads the options below, since it recognises keys
    // and types by them.
    if (features.map != nullptr && features.map->map != nullptr)
    {
        scaleFactorUrid = features.map->map (features.map->handle, LV2_UI__scaleFactor);
        floatUrid = features.map->map (features.map->handle, LV2_ATOM__Float);
    }
    if (const auto hostScale = scaleIn (features.options); hostScale > 0.0f)
        scale = hostScale;

    window.addAndMakeVisible (*editor);
    editor->setScaleFactor (scale);
    fitWindowToEditor();
    window.addToDesktop (0, features.parentWindow);
    window.setVisible (true);
    // Listening starts only after the first layout, so the steps above send the host no sizes
    // through the listener; the one call below reports the finished size.
    editor->addComponentListener (this);
    window.addComponentListener (this);

    reportSize();
    bridge.writeMeterSetting();
}

Lv2Ui::~Lv2Ui()
{
    // Listening stops first, so no size callback arrives during the teardown. The Editor then goes
    // while the window that holds it and the shadow it shows still exist.
    window.removeComponentListener (this);
    editor->removeComponentListener (this);
    editor.reset();
}

LV2UI_Widget Lv2Ui::widget() const
{
    return window.getWindowHandle();
}

void Lv2Ui::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    // Format 0 is LV2's plain float control value; events of another format or size are dropped.
    if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr)
        return;

    bridge.portEvent (port, *static_cast<const float*> (buffer));
}

int Lv2Ui::idle()
{
    messageLoop.dispatchPending();
    // Runs after the dispatch, so a meter setting changed by a message just handled reaches its
    // port in the same call.
    bridge.writeMeterSetting();
    return 0;
}

// The sizes scale the standard one, so the nearest is found by width, in the X window's pixels
// at the host's scale; it is not stored as the user's choice, which only the window's menu makes.
int Lv2Ui::resizeFromHost (int width, int height)
{
    // Undoes the current percentage, then applies the host's scale: an Editor 900 wide at 150
    // percent is 600 at the standard size, which is 1200 window pixels at scale 2.
    const auto standardWidth = (double) editor->getWidth() * 100.0 / editor->getWindowSize() * scale;
    const auto nearest = nearestWindowSize (standardWidth, width);

    const auto before = window.getBounds();
    editor->setWindowSize (nearest);
    // An unchanged window tells the host its size here; a changed one through the listener.
    if (window.getBounds() == before && (width != before.getWidth() || height != before.getHeight()))
        reportSize();
    return 0;
}

uint32_t Lv2Ui::getOptions (LV2_Options_Option* options) const
{
    uint32_t status = LV2_OPTIONS_SUCCESS;
    // The status bits add up, so an option that is refused does not stop the later ones from being
    // answered.
    for (auto* option = options; option != nullptr && option->key != 0; ++option)
    {
        if (scaleFactorUrid == 0 || option->key != scaleFactorUrid)
            status |= LV2_OPTIONS_ERR_BAD_KEY;
        else if (option->context != LV2_OPTIONS_INSTANCE || option->subject != 0)
            status |= LV2_OPTIONS_ERR_BAD_SUBJECT;
        else
        {
            option->size = sizeof (float);
            option->type = floatUrid;
            // The host gets a pointer to the member, not a copy: it is valid as long as this
            // window lives, and a later scale change shows through it.
            option->value = &scale;
        }
    }
    return status;
}

uint32_t Lv2Ui::setOptions (const LV2_Options_Option* options)
{
    uint32_t status = LV2_OPTIONS_SUCCESS;
    // A list without a valid scale gives 0, which leaves the current scale alone and only reports
    // the status.
    if (const auto hostScale = scaleIn (options, &status); hostScale > 0.0f)
        applyScale (hostScale);
    return status;
}

float Lv2Ui::scaleIn (const LV2_Options_Option* options, uint32_t* status) const
{
    auto found = 0.0f;
    uint32_t result = LV2_OPTIONS_SUCCESS;
    for (auto* option = options; option != nullptr && option->key != 0; ++option)
    {
        if (scaleFactorUrid == 0 || option->key != scaleFactorUrid)
        {
            result |= LV2_OPTIONS_ERR_BAD_KEY;
            continue;
        }
        if (option->context != LV2_OPTIONS_INSTANCE || option->subject != 0)
        {
            result |= LV2_OPTIONS_ERR_BAD_SUBJECT;
            continue;
        }
        // A wrong type, a wrong size or a null value becomes NaN, so the single range check below
        // refuses them all.
        const auto value = option->type == floatUrid && option->size == sizeof (float) && option->value != nullptr
                               ? *static_cast<const float*> (option->value)
                               : std::numeric_limits<float>::quiet_NaN();
        // NaN fails both comparisons.
        if (! (value >= minimumScale && value <= maximumScale))
        {
            // A refused value keeps the one found before it: 2.0 followed by 10.0 gives 2.0, with
            // the bad value bit set.
            result |= LV2_OPTIONS_ERR_BAD_VALUE;
            continue;
        }
        found = value;
    }
    if (status != nullptr)
        *status |= result;
    return found;
}

// The Editor's own transform, as the VST3 wrapper sets it; the window takes the scaled size and
// tells the host through the listener when it changes.
void Lv2Ui::applyScale (float newScale)
{
    scale = newScale;
    editor->setScaleFactor (scale);
    fitWindowToEditor();
}

void Lv2Ui::fitWindowToEditor()
{
    // These bounds include the Editor's scale transform, and the right and bottom edges also count
    // its offset within the window.
    const auto area = editor->getBoundsInParent();
    window.setSize (area.getRight(), area.getBottom());
}

float Lv2Ui::shownValue (uint32_t port) const
{
    switch (port)
    {
        case Lv2Ports::compress:
            return (float) editor->compressKnob->knob.getValue();
        case Lv2Ports::makeup:
            return (float) editor->makeupKnob->knob.getValue();
        case Lv2Ports::timing:
            return (float) editor->timingSwitch->getValue();
        case Lv2Ports::meterMode:
            // Combo box ids start at 1, because JUCE uses 0 for no selection; the port counts from
            // 0.
            return (float) (editor->vuModeBox->getSelectedId() - 1);
        case Lv2Ports::enabled:
            // The button is lit when the unit is bypassed.
            return editor->powerButton->getToggleState() ? 0.0f : 1.0f;
        default:
            return std::numeric_limits<float>::quiet_NaN();
    }
}

float Lv2Ui::needlePosition() const
{
    return editor->needle->needlePosition;
}

const juce::Component* Lv2Ui::controlOf (uint32_t port) const
{
    switch (port)
    {
        case Lv2Ports::compress:
            return &editor->compressKnob->knob;
        case Lv2Ports::makeup:
            return &editor->makeupKnob->knob;
        case Lv2Ports::timing:
            return editor->timingSwitch.get();
        case Lv2Ports::meterMode:
            return editor->vuModeBox.get();
        case Lv2Ports::enabled:
            return editor->powerButton.get();
        default:
            return nullptr;
    }
}

bool Lv2Ui::controlCentre (uint32_t port, int& x, int& y) const
{
    const auto* control = controlOf (port);
    if (control == nullptr)
        return false;

    // The area is mapped through the parents' transforms, so the centre is right at every host
    // scale.
    const auto centre = window.getLocalArea (control, control->getLocalBounds()).getCentre();
    x = centre.x;
    y = centre.y;
    return true;
}

int Lv2Ui::windowSize() const
{
    return editor->getWindowSize();
}

void Lv2Ui::reportSize()
{
    if (hostResize != nullptr && hostResize->ui_resize != nullptr)
        hostResize->ui_resize (hostResize->handle, window.getWidth(), window.getHeight());
}

// The Editor's own size (the user's choice from its menu, a host's resize) sizes the window,
// and the window's size goes to the host.
void Lv2Ui::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (! wasResized)
        return;
    // An Editor resize sets the window's size, which calls this method again for the window, and
    // that second call tells the host. Moves are ignored above.
    if (&component == editor.get())
        fitWindowToEditor();
    else
        reportSize();
}
