/*
 * An image button: the mouse handlers track the press and repaint, a release on the button
 * completes the click through reportClick, and paint chooses image and opacity from the enabled
 * flag and the press state. The accessibility press goes through reportClick under the same
 * enabled checks.
 */
#include "widgets/HBButton.h"

#include "widgets/ButtonImages.h"
#include "widgets/WidgetAccessibility.h"

void HBButton::mouseDown (const juce::MouseEvent&)
{
    // Both the component's enabled state and the button's own flag must be on; otherwise isDown is
    // left as it was.
    if (! isEnabled() || ! enabled)
        return;

    isDown = true;
    repaint();
}

void HBButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled() || ! enabled)
        return;

    isDown = false;

    // The owner may remove the button when it hears of the click.
    const juce::Component::SafePointer<HBButton> self (this);

    if (ButtonImages::isInsideIncludingEdges (e.getPosition(), getWidth(), getHeight()))
        reportClick();

    // The SafePointer is null if the delegate or onClick deleted the button, and repaint is then
    // skipped.
    if (self != nullptr)
        repaint();
}

void HBButton::reportClick()
{
    const juce::Component::SafePointer<HBButton> self (this);

    if (delegate != nullptr)
        delegate->buttonClicked (this);

    // Checked again because the delegate's handler may have deleted the button.
    if (self != nullptr && onClick)
        onClick (this);
}

void HBButton::paint (juce::Graphics& g)
{
    if (! normalImage.isValid())
    {
        paintPlaceholder (g);
        return;
    }

    auto opacity = 1.0f;

    if (isDown)
        opacity = useDownImage ? 1.0f : 0.8f;

    // This follows the press case, so a disabled button without its own image shows at 0.3 even
    // while isDown is set.
    if (! enabled && ! disabledImage.isValid())
        opacity = 0.3f;

    const juce::Image* shown = &normalImage;

    if (! enabled && disabledImage.isValid())
        shown = &disabledImage;
    else if (isDown && useDownImage)
        shown = downImage.isValid() ? &downImage : nullptr;

    if (shown == nullptr)
        return;

    g.setOpacity (opacity);
    g.drawImageTransformed (*shown,
                            juce::AffineTransform::scale (drawSize.width / (float) shown->getWidth(),
                                                          drawSize.height / (float) shown->getHeight())
                                .translated ((float) getWidth() * 0.5f - drawSize.width * 0.5f,
                                             (float) getHeight() * 0.5f - drawSize.height * 0.5f));
}

void HBButton::resized()
{
}

void HBButton::paintPlaceholder (juce::Graphics& g)
{
    static const juce::String word ("Button");
    ButtonImages::paintPlaceholderBox (g, getLocalBounds().toFloat(), isDown ? 0x80222222 : 0xa0222222, isDown,
                                       placeholderCaption ? word : juce::String());
}

void HBButton::setButtonEnabled (bool shouldBeEnabled)
{
    enabled = shouldBeEnabled;
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> HBButton::createAccessibilityHandler()
{
    return std::make_unique<ButtonAccessibilityHandler> (*this, [this]
    {
        if (isEnabled() && enabled)
            reportClick();
    });
}
