/*
 * Tracks the press in isDown for drawing only and acts on the release. A mouse-up inside the
 * switch calls toggle, which flips isOn and notifies the delegate and then onToggle, each step
 * guarded against the switch having been deleted by an earlier listener. Hover is passed straight
 * to the delegate.
 */
#include "widgets/HBSwitchButton.h"

#include "widgets/ButtonImages.h"
#include "widgets/WidgetAccessibility.h"

void HBSwitchButton::mouseEnter (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->switchMouseEntered (this);
}

void HBSwitchButton::mouseExit (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->switchMouseExited (this);
}

void HBSwitchButton::mouseDown (const juce::MouseEvent&)
{
    // Pressing changes only the look; nothing is reported until the release.
    isDown = true;
    repaint();
}

void HBSwitchButton::mouseUp (const juce::MouseEvent& e)
{
    isDown = false;

    const juce::Component::SafePointer<HBSwitchButton> self (this);

    // A release outside the bounds cancels the click: isDown was already cleared, so the switch
    // just redraws in its old state.
    if (ButtonImages::isInsideIncludingEdges (e.getPosition(), getWidth(), getHeight()))
        toggle();

    if (self != nullptr)
        repaint();
}

void HBSwitchButton::toggle()
{
    isOn = ! isOn;
    // Captured before the calls, so onToggle gets the state the click produced even if the
    // delegate changed isOn in between.
    const auto newState = isOn;

    const juce::Component::SafePointer<HBSwitchButton> self (this);

    if (delegate != nullptr)
        delegate->switchToggled (this, newState);

    if (self != nullptr && onToggle)
        onToggle (this, newState);

    if (self != nullptr)
        repaint();
}

void HBSwitchButton::setOn (bool shouldBeOn)
{
    isOn = shouldBeOn;
    repaint();
}

void HBSwitchButton::paint (juce::Graphics& g)
{
    if (! onImage.isValid() || ! offImage.isValid())
    {
        paintPlaceholder (g);
        return;
    }

    const auto pressedImage = isDown && downImage.isValid();
    const auto& shown = pressedImage ? downImage : (isOn ? onImage : offImage);

    g.setOpacity (isDown && ! downImage.isValid() ? 0.8f : 1.0f);
    g.drawImageTransformed (shown, ButtonImages::halfSizeCentred (shown, getWidth(), getHeight()));
}

void HBSwitchButton::paintPlaceholder (juce::Graphics& g)
{
    static const juce::String on ("On");
    static const juce::String off ("Off");
    ButtonImages::paintPlaceholderBox (g, getLocalBounds().toFloat(), 0xa0222222, isDown, isOn ? on : off);
}

std::unique_ptr<juce::AccessibilityHandler> HBSwitchButton::createAccessibilityHandler()
{
    return std::make_unique<ButtonAccessibilityHandler> (*this, [this] { toggle(); }, [this] { return isOn; });
}
