#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain filled component that reports clicks: the plate behind a popup view, which closes the
// popup when clicked.
class HBPlateView : public juce::Component
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void plateClicked (HBPlateView* plate) = 0;
    };

    void paint (juce::Graphics& g) override;

    // Reports the click to the delegate; the event goes no further.
    void mouseDown (const juce::MouseEvent& e) override;

    Delegate* delegate = nullptr;
    juce::uint32 colour = 0x7f000000;
};
