#pragma once

#include "widgets/HBBackgroundElement.h"

// A momentary button: it reports the press and the release separately, and the release wherever
// the mouse is let go (JUCE sends the mouse-up to the component that got the mouse-down). Images
// are drawn at half their pixel size, centred; without both of them a placeholder box shows
// "Up" or "Down".
//
// An owner that goes away while the button is held (isDown) calls release() first, so what the
// press turned on is turned off again.
class HBPushButton : public juce::Component,
                     public HBBackgroundElement
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void pushButtonPressed (HBPushButton* button) = 0;
        virtual void pushButtonReleased (HBPushButton* button) = 0;
    };

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    virtual void paintPlaceholder (juce::Graphics& g);

    void setUpImage (const juce::Image& newImage)    { upImage = newImage; }
    void setDownImage (const juce::Image& newImage)  { downImage = newImage; }
    void setDelegate (Delegate* newDelegate)         { delegate = newDelegate; }

    // Press and release, each reported to the delegate when there is one.
    void press();
    void release();

    // A screen reader cannot hold a button: its press action holds this one, and the next
    // press lets it go.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    bool isDown = false;
    juce::Image upImage;
    juce::Image downImage;
    Delegate* delegate = nullptr;
};
