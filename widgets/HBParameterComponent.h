#pragma once

#include "widgets/HBParameterDelegate.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A control bound to a plug-in parameter by index: it shows a normalised value (0..1), reports
// the user's changes to its HBParameterDelegate and reads the parameter's current and default
// value from it. An index of -1 means not bound.
class HBParameterComponent : public juce::Component
{
public:
    virtual void setDelegate (HBParameterDelegate* newDelegate);

    // updateValue (true, newValue).
    virtual void setValue (float newValue);

    // Stores the value and repaints when asked.
    virtual void updateValue (bool repaintNow, float newValue);

    virtual float getValue() const;

    virtual void setParameterIndex (int index);
    virtual int getParameterIndex() const;

    // Pulls the parameter's value from the delegate. A value further than single-precision
    // epsilon (1.1920929e-7) from `value` is taken (setValue) and, with `notify`, reported as a
    // change; returns whether the value changed. Without a delegate nothing happens.
    virtual bool refreshFromParameter (bool notify);

    // One complete change made in a single step (a wheel step, a reset, a screen reader's
    // setting): gesture started, the value set and reported, gesture ended.
    void changeValueAsGesture (float newValue);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    HBParameterDelegate* delegate = nullptr;
    float value = 0.0f;
    int parameterIndex = -1;

protected:
    // Tells a screen reader that the shown value changed.
    void announceValueChange();

    // True when the value pulled from the parameter differs enough from `value` to be taken.
    bool differsFromParameter (float parameterValue) const noexcept;
};
