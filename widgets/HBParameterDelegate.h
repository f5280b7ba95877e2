#pragma once

#include <juce_core/juce_core.h>

class HBParameterComponent;

// How a parameter-bound control (HBParameterComponent) reports to its owner and reads the
// parameter it shows. `c` is the reporting control and `index` its parameter index; values are
// normalised (0..1). The control never touches the processor: the owner turns these reports into
// parameter changes and host gestures.
class HBParameterDelegate
{
public:
    virtual ~HBParameterDelegate() = default;

    // The user changed the value.
    virtual void parameterValueChanged (HBParameterComponent* c, int index, float value) = 0;

    // The pointer entered or left the control.
    virtual void parameterMouseEntered (HBParameterComponent* c, int index) = 0;
    virtual void parameterMouseExited (HBParameterComponent* c, int index) = 0;

    // A change gesture (one host undo step) begins or ends.
    virtual void parameterGestureStarted (HBParameterComponent* c, int index) = 0;
    virtual void parameterGestureEnded (HBParameterComponent* c, int index) = 0;

    // The text for the parameter's current value, in the units the user thinks in.
    virtual juce::String getParameterText (int index) = 0;

    // "PAR" followed by the index in decimal.
    virtual juce::String getParameterId (int index) = 0;

    // The parameter's normalised default and current values.
    virtual float getParameterDefault (int index) = 0;
    virtual float getParameterValue (int index) = 0;
};
