#pragma once

#include "widgets/FloatSize.h"
#include "widgets/HBBackgroundElement.h"

#include <functional>

// A click button drawn from images at an explicit size (`drawSize`), centred. A click completes
// when the button is released on itself (its right and bottom edges included); it is reported to
// the delegate, then to `onClick`.
//
// `enabled` is the button's own flag, separate from the component's: while it is off the button
// ignores the mouse and shows `disabledImage`, or `normalImage` at opacity 0.3 without one.
// Pressed, it shows `downImage` when `useDownImage` is set, else `normalImage` at opacity 0.8.
// Without `normalImage` it shows a placeholder box with the word "Button".
class HBButton : public juce::Component,
                 public HBBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void buttonClicked (HBButton* button) = 0;
    };

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    virtual void paintPlaceholder (juce::Graphics& g);

    void setNormalImage (const juce::Image& newImage)    { normalImage = newImage; }
    void setDownImage (const juce::Image& newImage)      { downImage = newImage; }
    void setDisabledImage (const juce::Image& newImage)  { disabledImage = newImage; }
    void setDrawSize (FloatSize newSize)                 { drawSize = newSize; }
    void setUseDownImage (bool shouldUse)                { useDownImage = shouldUse; }
    void setDelegate (Delegate* newDelegate)             { delegate = newDelegate; }
    void setOnClick (std::function<void (juce::Component*)> callback)  { onClick = std::move (callback); }

    // Sets the button's own enabled flag and repaints.
    void setButtonEnabled (bool shouldBeEnabled);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // What a completed click does: the delegate, then `onClick`.
    void reportClick();

    std::function<void (juce::Component*)> onClick;
    FloatSize drawSize;
    juce::Image normalImage;
    juce::Image downImage;
    juce::Image disabledImage;
    bool useDownImage = false;
    Delegate* delegate = nullptr;
    bool placeholderCaption = true;
    bool enabled = true;
    bool isDown = false;
};
