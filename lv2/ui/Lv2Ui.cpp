#include "lv2/ui/Lv2Ui.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

Lv2Ui::Lv2Ui (LV2UI_Write_Function write, LV2UI_Controller controller, const HostFeatures& features)
    : bridge (shadow, write, controller, features.touch),
      editor (std::make_unique<Editor> (shadow)),
      hostResize (features.resize)
{
    editor->addToDesktop (0, features.parentWindow);
    editor->setVisible (true);
    editor->addComponentListener (this);

    reportSize();
    bridge.writeMeterSetting();
}

Lv2Ui::~Lv2Ui()
{
    editor->removeComponentListener (this);
    editor.reset();
}

LV2UI_Widget Lv2Ui::widget() const
{
    return editor->getWindowHandle();
}

void Lv2Ui::portEvent (uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer)
{
    if (format != 0 || bufferSize != sizeof (float) || buffer == nullptr)
        return;

    bridge.portEvent (port, *static_cast<const float*> (buffer));
}

int Lv2Ui::idle()
{
    messageLoop.dispatchPending();
    bridge.writeMeterSetting();
    return 0;
}

// The sizes scale the standard one, so the nearest is found by width; it is not stored as
// the user's choice, which only the window's menu makes.
int Lv2Ui::resizeFromHost (int width, int height)
{
    const auto standardWidth = (double) editor->getWidth() * 100.0 / editor->getWindowSize();
    auto nearest = editor->getWindowSize();
    auto nearestDistance = std::numeric_limits<double>::max();
    for (const auto percent : Editor::windowSizes)
    {
        const auto distance = std::abs (standardWidth * percent / 100.0 - width);
        if (distance < nearestDistance)
        {
            nearest = percent;
            nearestDistance = distance;
        }
    }

    const auto before = editor->getBounds();
    editor->setWindowSize (nearest);
    // An unchanged window tells the host its size here; a changed one through the listener.
    if (editor->getBounds() == before && (width != before.getWidth() || height != before.getHeight()))
        reportSize();
    return 0;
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

    const auto centre = editor->getLocalArea (control, control->getLocalBounds()).getCentre();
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
        hostResize->ui_resize (hostResize->handle, editor->getWidth(), editor->getHeight());
}

void Lv2Ui::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        reportSize();
}
