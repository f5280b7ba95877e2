#pragma once

#include "presets/PresetLibrary.h"
#include "presets/browser/PMSimpleButton.h"
#include "presets/browser/RevealButtonStyle.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The preset bar: the current preset's name, between a previous and a next arrow. A click on the
// bar opens the browser; the arrows step through the presets.
//
// The bar never asks whether an arrow can step: the owner writes the arrows' `enabled` flags, so
// an arrow that cannot step shows its disabled image and ignores presses.
class PMRevealButton : public juce::Component,
                       public PMSimpleButton::Delegate
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void openBrowser() = 0;
        virtual void stepNext() = 0;
        virtual void stepPrevious() = 0;
        virtual bool canStepNext() = 0;
        virtual bool canStepPrevious() = 0;
    };

    PMRevealButton();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void simpleButtonClicked (PMSimpleButton* button) override;

    int previousArrowX = 0, previousArrowY = 0;
    int nextArrowOffsetX = 0, nextArrowY = 0;
    RevealButtonStyle style;
    juce::Justification justification { juce::Justification::centred };
    bool isDown = false;
    Delegate* delegate = nullptr;
    PresetEntry entry;                        // `name` is drawn; `valid` chooses the colour
    PMSimpleButton previousArrow, nextArrow;  // children when the style shows arrows
    int textInsetX = 0, textInsetY = 0, textExtraWidth = 0, textExtraHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PMRevealButton)
};
