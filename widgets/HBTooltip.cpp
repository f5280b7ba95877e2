/*
 * Places, draws and fades the tooltip. showFor and showAfterDelay move it into its container, set
 * its bounds and start the 16 ms timer; hide only clears showing and leaves the fade-out to the
 * timer. setText must come after showFor, which clears the text.
 */
#include "widgets/HBTooltip.h"

#include "widgets/HBTooltipParent.h"

#include <cmath>

HBTooltip::HBTooltip()
{
    // Clicks pass through to the controls beneath, and the alpha of 0 keeps it invisible until the
    // timer raises fadeLevel.
    setInterceptsMouseClicks (false, false);
    setAlpha (0.0f);
}

void HBTooltip::drawBackground (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (cornerRadius > 0.0f)
    {
        const auto b = borderWidth;
        g.setColour (juce::Colour (borderColour));
        // The outer radius grows by half the border so the ring stays even around the body, which
        // is inset by borderWidth on each side; jmax keeps the body from a negative size when the
        // border is wider than half the box.
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, borderWidth * 0.5f + cornerRadius);
        g.setColour (juce::Colour (fillColour));
        g.fillRoundedRectangle (b, b, juce::jmax (width - 2.0f * b, 0.0f), juce::jmax (height - 2.0f * b, 0.0f), cornerRadius);
        return;
    }

    g.setColour (juce::Colour (fillColour));
    g.fillAll();
    g.setColour (juce::Colour (borderColour));
    g.drawRect (0.0f, 0.0f, width, height, 1.0f);
}

int HBTooltip::getTextWidth (const juce::String& textToMeasure)
{
    return (int) std::ceil (font.getStringWidthFloat (textToMeasure));
}

void HBTooltip::drawTooltipText (juce::Graphics& g)
{
    g.setColour (juce::Colour (textColour));
    g.setFont (font);
    g.drawText (text, getLocalBounds(), juce::Justification (justification), true);
}

void HBTooltip::paint (juce::Graphics& g)
{
    drawBackground (g);
    drawTooltipText (g);
}

void HBTooltip::showAfterDelay (juce::Component* target, int width, int height, int position, int justificationFlags,
                                float delaySeconds, float distance, juce::Point<float> offset)
{
    // A tooltip still partly faded in skips the delay; otherwise, for example, 0.5 s gives 30
    // ticks before the fade starts.
    fadeCountdown = fadeLevel > 0.0f ? 0 : (int) (delaySeconds * 60.0f);
    showFor (target, width, height, position, justificationFlags, distance, offset);
}

namespace
{
    // The component the tooltip goes into, and the target's position inside it: the nearest
    // ancestor that is an HBTooltipParent, else the top-level component. A target without a
    // parent holds the tooltip itself, at its own origin.
    juce::Component* findContainer (juce::Component& target, juce::Point<int>& targetPosition)
    {
        targetPosition = {};

        for (auto* c = &target;; c = c->getParentComponent())
        {
            auto* parent = c->getParentComponent();

            if (parent == nullptr)
                return c;

            targetPosition += c->getPosition();

            // Stopping where the parent has no parent yields the top-level component.
            // targetPosition sums the position of each component walked through: a target at (10,
            // 20) in a panel at (100, 0) under the top level gives (110, 20).
            if (dynamic_cast<HBTooltipParent*> (parent) != nullptr || parent->getParentComponent() == nullptr)
                return parent;
        }
    }
}

void HBTooltip::showFor (juce::Component* target, int width, int height, int position, int justificationFlags,
                         float distance, juce::Point<float> offset)
{
    justification = justificationFlags;
    showing = true;
    text = {};

    if (target == nullptr)
        return;

    // Taken out of its current parent first, so that adding it again places it last, above the
    // container's other children.
    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);

    juce::Point<int> targetPosition;
    auto* container = findContainer (*target, targetPosition);

    setVisible (true);
    container->addAndMakeVisible (this);

    const auto hw = (double) target->getWidth() / 2.0;
    const auto hh = (double) target->getHeight() / 2.0;
    const auto cx = (double) targetPosition.x + hw + (double) offset.x;
    const auto cy = (double) targetPosition.y + hh + (double) offset.y;
    const auto w = (double) width;
    const auto h = (double) height;
    const auto d = (double) distance;

    double x, y;

    switch (position)
    {
        // Example: a 20 x 20 target at (100, 100), width 60, height 20, distance 4, position 0
        // gives cx 110, cy 110, x = 80 and y = 110 - 10 - 4 - 20 = 76.
        case 0:  x = cx - w / 2.0;       y = cy - hh - d - h;  break;
        case 1:  x = cx + hw + d;        y = cy - h / 2.0;     break;
        case 2:  x = cx - w / 2.0;       y = cy + hh + d;      break;
        case 3:  x = cx - hw - d - w;    y = cy - h / 2.0;     break;
        case 4:  x = cx - d - hw - w;    y = cy - d - hh - h;  break;
        case 5:  x = cx + hw + d;        y = cy - hh - d - h;  break;
        case 6:  x = cx - hw - d - w;    y = cy + hh + d;      break;
        case 7:  x = cx + hw + d;        y = cy + hh + d;      break;
        default: x = cx - w / 2.0;       y = cy - h / 2.0;     break;
    }

    auto left = juce::jmax (0, (int) x);
    auto top = juce::jmax (0, (int) y);
    // The right and bottom limits are applied last, so a tooltip larger than its container gets a
    // negative left or top.
    left = juce::jmin (left, container->getWidth() - width);
    top = juce::jmin (top, container->getHeight() - height);
    setBounds (left, top, width, height);

    startTimer (16);
}

void HBTooltip::timerCallback()
{
    if (fadeCountdown > 0)
    {
        --fadeCountdown;
        return;
    }

    if (showing)
    {
        fadeLevel = juce::jmin (fadeLevel + fadeStep, 1.5f);
    }
    else
    {
        if (fadeLevel <= 0.0f)
        {
            // Hidden before it ever showed: nothing left to fade.
            stopTimer();
            return;
        }

        fadeLevel = juce::jmax (fadeLevel - fadeStep, 0.0f);
    }

    setAlpha (juce::jmin (fadeLevel, 1.0f));

    // Only a fade-out can bring the level to 0 here; the next showFor starts the timer again.
    if (fadeLevel <= 0.0f)
        stopTimer();
}

void HBTooltip::setText (const juce::String& newText)
{
    text = newText;
}

void HBTooltip::hide()
{
    // Any remaining delay is dropped, so the fade-out begins on the next tick.
    fadeCountdown = 0;
    showing = false;
}
