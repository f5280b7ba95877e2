#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A width and a height in points, at which an image is drawn.
struct PMDrawSize
{
    float width = 0.0f;
    float height = 0.0f;
};

// The preset browser's button: three state images (normal, pressed, disabled) drawn centred at
// `drawSize`, or stretched over the bounds when `drawSize` is (0, 0). Without a normal image it
// draws `text` in white on black instead.
//
// A click is a press and a release inside the button while `enabled`; it is reported to the
// delegate on release. The owner writes `enabled` directly and repaints the button when it
// changes. There is no hover look and no keyboard handling.
class PMSimpleButton : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void simpleButtonClicked (PMSimpleButton* button) = 0;
    };

    PMSimpleButton();

    // Sets the three state images at once.
    void setImages (const juce::Image& normal, const juce::Image& down, const juce::Image& disabled);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::String text;              // drawn only when there is no normal image
    juce::Image normalImage, downImage, disabledImage;
    PMDrawSize drawSize;            // (0, 0): the image is stretched over the bounds
    Delegate* delegate = nullptr;   // set by the owner before the button is shown
    bool enabled = true;
    bool isDown = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMSimpleButton)
};
