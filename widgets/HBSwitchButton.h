#pragma once

#include "widgets/HBBackgroundElement.h"

#include <functional>

// An on/off switch. A completed click (released on the switch, its right and bottom edges
// included) inverts `isOn` and reports the new state to the delegate, then to `onToggle`; setOn
// changes the state without reporting it (an owner showing a state it was told about). Images
// are drawn at half their pixel size, centred; while pressed it shows `downImage`, or the state
// image at opacity 0.8 without one. Without both state images a placeholder box shows "On" or
// "Off".
class HBSwitchButton : public juce::Component,
                       public HBBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void switchToggled (HBSwitchButton* button, bool isOn) = 0;
        virtual void switchMouseEntered (HBSwitchButton* button) = 0;
        virtual void switchMouseExited (HBSwitchButton* button) = 0;
    };

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    virtual void paintPlaceholder (juce::Graphics& g);

    void setOnImage (const juce::Image& newImage)    { onImage = newImage; }
    void setOffImage (const juce::Image& newImage)   { offImage = newImage; }
    void setDownImage (const juce::Image& newImage)  { downImage = newImage; }
    void setDelegate (Delegate* newDelegate)         { delegate = newDelegate; }
    void setOnToggle (std::function<void (HBSwitchButton*, bool)> callback)  { onToggle = std::move (callback); }

    // Shows the state without telling the delegate or the callback.
    void setOn (bool shouldBeOn);

    // What a completed click does: invert the state, then the delegate and `onToggle`.
    void toggle();

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    std::function<void (HBSwitchButton*, bool)> onToggle;
    bool isOn = false;
    bool isDown = false;
    juce::Image onImage;
    juce::Image offImage;
    juce::Image downImage;
    Delegate* delegate = nullptr;
};
