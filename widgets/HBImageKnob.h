#pragma once

#include "widgets/HBBackgroundElement.h"
#include "widgets/HBParameterComponent.h"

// A rotary parameter control that shows its value by turning one knob image (a top view with its
// pointer at 12 o'clock), with its static artwork (scale marks, caption) in the owner's
// background. Vertical dragging changes the value (upwards raises it; Alt drags ten times finer),
// the wheel steps it, and a double-click resets it to the parameter's default.
//
// Angles are radians clockwise from 12 o'clock: value 0 sits at -rotationRange, value 1 at
// +rotationRange. Without a knob image a plain disc with a dot shows the value.
//
// A drag is one change gesture, from mouse-down to mouse-up; while it lasts (isDragging)
// refreshFromParameter leaves the value under the user's hand alone. A wheel step and a
// double-click are each a complete gesture of their own. An owner that goes away during a drag
// ends the open gesture itself (endOpenGesture).
class HBImageKnob : public HBParameterComponent,
                    public HBBackgroundElement
{
public:
    // Stores and repaints only when the value differs from the shown one (NaN always differs).
    void updateValue (bool repaintNow, float newValue) override;

    // As HBParameterComponent's, but never while the user drags the knob.
    bool refreshFromParameter (bool notify) override;

    // rotationRange * 2 * value - rotationRange.
    virtual float valueToAngle (float newValue);

    // The look without a knob image: a dark disc and a light 5-pixel dot 5 pixels in from the rim.
    // Called with pi - the knob angle, which puts the dot at the knob angle.
    virtual void paintPlaceholder (juce::Graphics& g, float angle);

    virtual float getRotationRange();
    virtual void setRotationRange (float range);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The number of pixels one full drag-sweep divides by: the knob's height from 61 pixels up,
    // else 60.
    float getDragDivisor() const noexcept;

    // A change made in one step (a wheel step, a reset): a complete gesture of its own, or part
    // of the drag's gesture while a drag is open.
    void changeValueInOneStep (float newValue);

    // Ends the drag's gesture if one is open (isDragging), as the mouse-up does. An owner that
    // goes away while the user still holds the knob calls this first, so the host never keeps
    // the parameter touched.
    void endOpenGesture();

    juce::Image knobImage;
    juce::Point<int> lastMousePosition;
    float rotationRange = 2.3561945f;
    float dragSensitivity = 0.45f;
    bool isDragging = false;
};
