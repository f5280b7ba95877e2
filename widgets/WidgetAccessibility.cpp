/*
 * Exposes the widgets to screen readers. A knob becomes a slider whose value interface, KnobValue,
 * reads and writes the HBParameterComponent in its 0..1 scale. A button becomes a plain button or,
 * given an on-state function, a checkable toggle.
 */
#include "widgets/WidgetAccessibility.h"

#include "widgets/HBParameterComponent.h"

namespace
{
    class KnobValue : public juce::AccessibilityValueInterface
    {
    public:
        explicit KnobValue (HBParameterComponent& k) : knob (k) {}

        bool isReadOnly() const override  { return false; }

        double getCurrentValue() const override  { return (double) knob.getValue(); }

        juce::String getCurrentValueAsString() const override
        {
            // Without a delegate the value reads as a percentage: 0.256 gives "26%".
            if (knob.delegate != nullptr)
                return knob.delegate->getParameterText (knob.getParameterIndex());

            return juce::String (juce::roundToInt (knob.getValue() * 100.0f)) + "%";
        }

        void setValue (double newValue) override
        {
            knob.changeValueAsGesture ((float) juce::jlimit (0.0, 1.0, newValue));
        }

        void setValueAsString (const juce::String& newValue) override
        {
            // The text is read on the 0..1 scale, not as a percentage: "50" parses to 50 and is
            // clamped to 1.
            setValue (newValue.getDoubleValue());
        }

        AccessibleValueRange getRange() const override  { return { { 0.0, 1.0 }, 0.01 }; }

    private:
        HBParameterComponent& knob;
    };
}

KnobAccessibilityHandler::KnobAccessibilityHandler (HBParameterComponent& knob)
    : juce::AccessibilityHandler (knob, juce::AccessibilityRole::slider, {},
                                  { std::make_unique<KnobValue> (knob) })
{
}

namespace
{
    juce::AccessibilityActions actionsFor (const std::function<void()>& press, bool isToggle)
    {
        juce::AccessibilityActions actions;
        actions.addAction (juce::AccessibilityActionType::press, press);

        if (isToggle)
            actions.addAction (juce::AccessibilityActionType::toggle, press);

        return actions;
    }
}

ButtonAccessibilityHandler::ButtonAccessibilityHandler (juce::Component& button, std::function<void()> press,
                                                        std::function<bool()> isOnState)
    : juce::AccessibilityHandler (button,
                                  isOnState ? juce::AccessibilityRole::toggleButton : juce::AccessibilityRole::button,
                                  actionsFor (press, static_cast<bool> (isOnState))),
      isOn (std::move (isOnState))
{
}

juce::AccessibleState ButtonAccessibilityHandler::getCurrentState() const
{
    auto state = juce::AccessibilityHandler::getCurrentState();

    if (isOn)
    {
        state = state.withCheckable();

        if (isOn())
            state = state.withChecked();
    }

    return state;
}
