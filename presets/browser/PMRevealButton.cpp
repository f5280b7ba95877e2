/*
 * Turns a press released inside the bar into openBrowser, and forwards the arrow buttons' clicks
 * as stepPrevious or stepNext. paint draws the style's background image, if any, and then entry's
 * name in the valid or invalid colour, at 0.7 opacity while pressed.
 */
#include "presets/browser/PMRevealButton.h"

PMRevealButton::PMRevealButton()
{
    previousArrow.delegate = this;
    nextArrow.delegate = this;
    setWantsKeyboardFocus (false);
}

void PMRevealButton::mouseDown (const juce::MouseEvent&)
{
    isDown = true;
    repaint();
}

void PMRevealButton::mouseUp (const juce::MouseEvent& e)
{
    if (! isDown)
        return;

    isDown = false;
    // openBrowser may delete the bar, so the repaint after it runs only if the bar still exists.
    const SafePointer<PMRevealButton> self (this);

    if (getLocalBounds().contains (e.getPosition()))
        delegate->openBrowser();

    if (self != nullptr)
        repaint();
}

void PMRevealButton::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    previousArrow.setBounds (previousArrowX, previousArrowY, h, h);
    // Both arrows are squares as wide as the bar is high. For example, width 200 and height 20
    // with a zero offset puts the next arrow at x 180.
    nextArrow.setBounds (w - h + nextArrowOffsetX, nextArrowY, h, h);
}

void PMRevealButton::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (style.backgroundImage.isValid())
        g.drawImage (style.backgroundImage, juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h));

    g.setColour (entry.valid ? style.validColour : style.invalidColour);
    g.setFont (style.font);

    if (isDown)
        g.setOpacity (0.7f);

    // The text rectangle is moved by the insets and resized by the extra width and height.
    g.drawText (entry.name, textInsetX, textInsetY, w + textExtraWidth, h + textExtraHeight, justification, true);
}

void PMRevealButton::simpleButtonClicked (PMSimpleButton* button)
{
    if (button == &previousArrow)
        delegate->stepPrevious();
    else if (button == &nextArrow)
        delegate->stepNext();
}
