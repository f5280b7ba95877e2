/*
 * Holds the normalised value a parameter control shows and reports changes to its delegate.
 * refreshFromParameter pulls values in from the delegate. changeValueAsGesture pushes a
 * single-step change out as one complete gesture. Each change in value is also announced to a
 * screen reader, when one is listening.
 */
#include "widgets/HBParameterComponent.h"

#include "widgets/WidgetAccessibility.h"

#include <cmath>

void HBParameterComponent::setDelegate (HBParameterDelegate* newDelegate)
{
    delegate = newDelegate;
}

void HBParameterComponent::setValue (float newValue)
{
    updateValue (true, newValue);
}

void HBParameterComponent::updateValue (bool repaintNow, float newValue)
{
    // Written as a negated equality, so a NaN on either side counts as a change. The value is
    // stored and repainted either way.
    const auto changed = ! (newValue == value);
    value = newValue;

    if (repaintNow)
        repaint();

    if (changed)
        announceValueChange();
}

float HBParameterComponent::getValue() const
{
    return value;
}

void HBParameterComponent::setParameterIndex (int index)
{
    parameterIndex = index;
}

int HBParameterComponent::getParameterIndex() const
{
    return parameterIndex;
}

bool HBParameterComponent::differsFromParameter (float parameterValue) const noexcept
{
    // For example, 0.5 against a parameter value of 0.6 is taken. Two values one float step apart
    // near 0.5 (about 6e-8) are not.
    return std::abs (parameterValue - value) > 1.1920929e-7f;
}

bool HBParameterComponent::refreshFromParameter (bool notify)
{
    if (delegate == nullptr)
        return false;

    const auto parameterValue = delegate->getParameterValue (parameterIndex);

    if (! differsFromParameter (parameterValue))
        return false;

    // The value is set before notifying, so the delegate receives the value just taken.
    setValue (parameterValue);

    if (notify)
        delegate->parameterValueChanged (this, parameterIndex, value);

    return true;
}

void HBParameterComponent::changeValueAsGesture (float newValue)
{
    // The value changes even without a delegate. The three reports below always come in the order
    // started, changed, ended.
    setValue (newValue);

    if (delegate == nullptr)
        return;

    delegate->parameterGestureStarted (this, parameterIndex);
    delegate->parameterValueChanged (this, parameterIndex, value);
    delegate->parameterGestureEnded (this, parameterIndex);
}

std::unique_ptr<juce::AccessibilityHandler> HBParameterComponent::createAccessibilityHandler()
{
    return std::make_unique<KnobAccessibilityHandler> (*this);
}

void HBParameterComponent::announceValueChange()
{
    // Without an accessibility handler, the change is not announced.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}
