/*
 * Routes the background caption through the image helpers: its bounds come from labelImage, and
 * nothing is drawn while that image is invalid.
 */
#include "widgets/LabelImageKnob.h"

juce::Rectangle<float> LabelImageKnob::getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin)
{
    return getImageCaptionBounds (labelImage, area, origin);
}

void LabelImageKnob::drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin)
{
    if (labelImage.isValid())
        drawImageCaption (g, labelImage, getLabelBounds (area, origin));
}
