#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small rounded label that shows a control's value next to the control while the user changes
// it, fading in and out on a 16 ms timer.
//
// showFor puts the tooltip into the nearest ancestor of the target that derives from
// HBTooltipParent (without one: the target's top-level component), as its topmost child, beside
// the target, kept inside the container's right and bottom edges and off its left and top ones.
// It never takes mouse clicks and starts fully transparent.
//
// Fading: every tick while `showing` raises `fadeLevel` by `fadeStep` up to 1.5; the component's
// alpha is min (fadeLevel, 1), so with the step 0.1 it fades in over 10 ticks and, after hide,
// stays opaque for 5 more ticks before it fades out over 10. `fadeCountdown` ticks pass before
// any of that starts. The timer stops once the tooltip has faded out completely.
class HBTooltip : public juce::Component,
                  public juce::Timer
{
public:
    HBTooltip();

    // The box: a rounded body inside a border ring, or with cornerRadius <= 0 a square body with a
    // 1-pixel outline.
    virtual void drawBackground (juce::Graphics& g);

    // The text's width in `font`, rounded up.
    virtual int getTextWidth (const juce::String& textToMeasure);

    virtual void drawTooltipText (juce::Graphics& g);

    // As showFor, but waits delaySeconds (60 ticks per second) before fading in, unless the
    // tooltip is still partly visible, in which case it continues at once.
    virtual void showAfterDelay (juce::Component* target, int width, int height, int position, int justificationFlags,
                                 float delaySeconds, float distance, juce::Point<float> offset);

    // Shows a width x height tooltip next to `target`: position 0 above, 1 right, 2 below,
    // 3 left, 4 above left, 5 above right, 6 below left, 7 below right, anything else centred on
    // it; `distance` pixels from the target's edges, the target's centre shifted by `offset`.
    // Clears the text (the caller sets the new one) and fades in from the current level.
    virtual void showFor (juce::Component* target, int width, int height, int position, int justificationFlags,
                          float distance, juce::Point<float> offset);

    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    // Stores the text; the owner repaints.
    void setText (const juce::String& newText);

    // Lets the tooltip fade out (after its hold).
    void hide();

    int fadeCountdown = 0;
    float borderWidth = 0.5f;
    bool showing = false;
    juce::String text;
    juce::uint32 textColour = 0xa0000000;
    juce::uint32 fillColour = 0xd0ffffe0;
    juce::uint32 borderColour = 0xa0000000;
    juce::Font font;
    float fadeLevel = 0.0f;
    float fadeStep = 0.1f;
    float cornerRadius = 2.0f;
    int justification = juce::Justification::centred;

private:
    JUCE_DECLARE_NON_COPYABLE (HBTooltip)
};
