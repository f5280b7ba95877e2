/*
 * Draws a button from one of three state images, or from its text when no normal image is set, and
 * reports a click to the delegate when a press made while enabled is released inside the bounds.
 */
#include "presets/browser/PMSimpleButton.h"

PMSimpleButton::PMSimpleButton()
{
    setWantsKeyboardFocus (false);
}

void PMSimpleButton::setImages (const juce::Image& normal, const juce::Image& down, const juce::Image& disabled)
{
    normalImage = normal;
    downImage = down;
    disabledImage = disabled;
    repaint();
}

void PMSimpleButton::mouseDown (const juce::MouseEvent&)
{
    if (! enabled)
        return;

    isDown = true;
    repaint();
}

void PMSimpleButton::mouseUp (const juce::MouseEvent& e)
{
    if (! enabled || ! isDown)
        return;

    isDown = false;
    const SafePointer<PMSimpleButton> self (this);

    // A release dragged outside the bounds cancels the click; isDown is already cleared, so the
    // pressed image goes either way.
    if (getLocalBounds().contains (e.getPosition()))
        delegate->simpleButtonClicked (this);

    // The click may have led the owner to delete this button.
    if (self != nullptr)
        repaint();
}

void PMSimpleButton::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (normalImage.isNull())
    {
        g.fillAll (juce::Colour (0xff000000));
        g.setColour (juce::Colour (enabled ? 0xffffffff : 0xff808080));
        g.setFont (g.getCurrentFont().withHeight (14.0f));
        g.drawText (text, 0, 0, w, h, juce::Justification::centred, true);
        return;
    }

    // A disabled button shows its disabled image whatever isDown holds.
    const auto& image = ! enabled ? disabledImage : (isDown ? downImage : normalImage);

    if (image.isNull())
        return;

    auto target = juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h);

    // Example: a 40 x 20 button with drawSize 16 x 16 draws at (12, 2); a zero width or height
    // stretches instead.
    if (drawSize.width > 0.0f && drawSize.height > 0.0f)
        target = { (float) (w / 2.0 - drawSize.width / 2.0), (float) (h / 2.0 - drawSize.height / 2.0),
                   drawSize.width, drawSize.height };

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, target);
}

void PMSimpleButton::resized() {}
