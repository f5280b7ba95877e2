#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class HBParameterComponent;

// What screen readers see of the widgets. A widget's accessible title is its component title
// (juce::Component::setTitle), which the owner sets to the parameter's or the switch's name.

// A parameter knob as a slider: its value is the normalised value 0..1, read out with the
// delegate's value text; a value set by the screen reader goes through the delegate as one
// complete change gesture.
class KnobAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit KnobAccessibilityHandler (HBParameterComponent& knob);
};

// A button. `press` runs what a completed click does. With `isOn` the button is a toggle whose
// state the screen reader reads as checked or not.
class ButtonAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    ButtonAccessibilityHandler (juce::Component& button, std::function<void()> press,
                                std::function<bool()> isOn = {});

    juce::AccessibleState getCurrentState() const override;

private:
    std::function<bool()> isOn;
};
