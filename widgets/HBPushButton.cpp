/*
 * Turns mouse and screen-reader actions into press and release. Each of them sets isDown first,
 * then tells the delegate, then repaints, and paint picks the image from isDown alone.
 */
#include "widgets/HBPushButton.h"

#include "widgets/ButtonImages.h"
#include "widgets/WidgetAccessibility.h"

void HBPushButton::press()
{
    isDown = true;

    // The delegate may delete this button while it handles the press. The SafePointer then turns
    // null, so repaint is skipped instead of touching a freed component.
    const juce::Component::SafePointer<HBPushButton> self (this);

    if (delegate != nullptr)
        delegate->pushButtonPressed (this);

    if (self != nullptr)
        repaint();
}

void HBPushButton::release()
{
    isDown = false;

    const juce::Component::SafePointer<HBPushButton> self (this);

    if (delegate != nullptr)
        delegate->pushButtonReleased (this);

    if (self != nullptr)
        repaint();
}

void HBPushButton::mouseDown (const juce::MouseEvent&)
{
    press();
}

void HBPushButton::mouseUp (const juce::MouseEvent&)
{
    release();
}

void HBPushButton::paint (juce::Graphics& g)
{
    if (! upImage.isValid() || ! downImage.isValid())
    {
        paintPlaceholder (g);
        return;
    }

    // isDown, not the mouse position, picks the image, so a drag off the button still shows it
    // pressed until mouseUp releases it.
    const auto& shown = isDown ? downImage : upImage;
    g.setOpacity (1.0f);
    g.drawImageTransformed (shown, ButtonImages::halfSizeCentred (shown, getWidth(), getHeight()));
}

void HBPushButton::paintPlaceholder (juce::Graphics& g)
{
    static const juce::String up ("Up");
    static const juce::String down ("Down");
    ButtonImages::paintPlaceholderBox (g, getLocalBounds().toFloat(), 0xa0222222, isDown, isDown ? down : up);
}

std::unique_ptr<juce::AccessibilityHandler> HBPushButton::createAccessibilityHandler()
{
    return std::make_unique<ButtonAccessibilityHandler> (
        *this,
        [this]
        {
            if (isDown)
                release();
            else
                press();
        },
        [this] { return isDown; });
}
