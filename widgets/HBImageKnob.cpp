#include "widgets/HBImageKnob.h"

#include <cmath>

void HBImageKnob::updateValue (bool repaintNow, float newValue)
{
    if (newValue == value)
        return;

    value = newValue;

    if (repaintNow)
        repaint();

    announceValueChange();
}

bool HBImageKnob::refreshFromParameter (bool notify)
{
    if (isDragging)
        return false;

    return HBParameterComponent::refreshFromParameter (notify);
}

float HBImageKnob::valueToAngle (float newValue)
{
    return rotationRange * 2.0f * newValue - rotationRange;
}

void HBImageKnob::paintPlaceholder (juce::Graphics& g, float angle)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (juce::Colour (0xa0222222));
    g.fillEllipse (0.0f, 0.0f, width, height);

    const auto rx = width / 2.0f - 5.0f;
    const auto ry = height / 2.0f - 5.0f;
    g.setColour (juce::Colour (0xfff0f0f0));
    g.fillEllipse (rx * std::sin (angle) + rx + 2.5f, ry * std::cos (angle) + ry + 2.5f, 5.0f, 5.0f);
}

float HBImageKnob::getRotationRange()
{
    return rotationRange;
}

void HBImageKnob::setRotationRange (float range)
{
    rotationRange = range;
}

void HBImageKnob::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseEntered (this, parameterIndex);

    repaint();
}

void HBImageKnob::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->parameterMouseExited (this, parameterIndex);

    repaint();
}

bool HBImageKnob::handleContextClick (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return false;

    if (e.getNumberOfClicks() == 1 && ! isDragging && isEnabled() && delegate != nullptr)
        delegate->parameterContextMenuRequested (this, parameterIndex);

    return true;
}

void HBImageKnob::mouseDown (const juce::MouseEvent& e)
{
    if (handleContextClick (e) || ! isEnabled())
        return;

    isDragging = true;
    lastMousePosition = e.getPosition();

    if (delegate != nullptr)
        delegate->parameterGestureStarted (this, parameterIndex);
}

float HBImageKnob::getDragDivisor() const noexcept
{
    return getHeight() >= 61 ? (float) getHeight() : 60.0f;
}

void HBImageKnob::mouseDrag (const juce::MouseEvent& e)
{
    // Only a drag whose press opened a gesture changes the value (JUCE also sends drags to a knob
    // that was disabled when pressed and enabled since).
    if (e.mods.isPopupMenu() || ! isEnabled() || ! isDragging)
        return;

    auto delta = (float) (e.y - lastMousePosition.y) * dragSensitivity;

    if (e.mods.isAltDown())
        delta *= 0.1f;

    lastMousePosition = e.getPosition();
    setValue (juce::jlimit (0.0f, 1.0f, value - delta / getDragDivisor()));

    if (delegate != nullptr)
        delegate->parameterValueChanged (this, parameterIndex, value);

    repaint();
}

void HBImageKnob::mouseUp (const juce::MouseEvent&)
{
    endOpenGesture();
}

void HBImageKnob::endOpenGesture()
{
    // Only a gesture that was started is ended, and it is ended even when the knob was disabled
    // meanwhile: a host must never see an end without a begin, nor a begin without an end.
    const auto wasOpen = isDragging;
    isDragging = false;

    if (wasOpen && delegate != nullptr)
        delegate->parameterGestureEnded (this, parameterIndex);
}

void HBImageKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu() || ! isEnabled() || delegate == nullptr)
        return;

    changeValueInOneStep (delegate->getParameterDefault (parameterIndex));
    repaint();
}

void HBImageKnob::changeValueInOneStep (float newValue)
{
    // Inside a drag the change belongs to the drag's open gesture.
    if (isDragging)
    {
        setValue (newValue);

        if (delegate != nullptr)
            delegate->parameterValueChanged (this, parameterIndex, value);

        return;
    }

    changeValueAsGesture (newValue);
}

void HBImageKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled())
        return;

    const auto step = e.mods.isAltDown() ? 0.02 : 0.2;
    const auto newValue = juce::jlimit (0.0, 1.0, (double) value + (double) wheel.deltaY * step);

    // One wheel step is one gesture, so a host records it as one change (one undo step).
    changeValueInOneStep ((float) newValue);
    repaint();
}

void HBImageKnob::paint (juce::Graphics& g)
{
    const auto angle = valueToAngle (getValue());

    if (! knobImage.isValid())
    {
        paintPlaceholder (g, juce::MathConstants<float>::pi - angle);
        return;
    }

    const auto iw = (float) knobImage.getWidth();
    const auto ih = (float) knobImage.getHeight();

    g.setOpacity (1.0f);
    g.drawImageTransformed (knobImage, juce::AffineTransform::rotation (angle, iw / 2.0f, ih / 2.0f)
                                           .scaled ((float) getWidth() / iw));
}

void HBImageKnob::resized()
{
}
