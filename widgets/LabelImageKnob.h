#pragma once

#include "widgets/HBImageKnob.h"

// An HBImageKnob whose caption in the background is an image (`labelImage`) instead of text,
// placed by the label style's position and offset.
class LabelImageKnob : public HBImageKnob
{
public:
    juce::Rectangle<float> getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin) override;
    void drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin) override;

    juce::Image labelImage;
};
