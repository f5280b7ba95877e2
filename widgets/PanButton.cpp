/*
 * Replaces the text caption with labelImage: the helpers size and place it, and an invalid image
 * leaves the caption undrawn.
 */
#include "widgets/PanButton.h"

juce::Rectangle<float> PanButton::getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin)
{
    return getImageCaptionBounds (labelImage, area, origin);
}

void PanButton::drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin)
{
    if (labelImage.isValid())
        drawImageCaption (g, labelImage, getLabelBounds (area, origin));
}
