#pragma once

#include "widgets/HBSwitchButton.h"

// The pan-lock switch: an HBSwitchButton whose caption in the background is an image
// (`labelImage`) instead of text, placed by the label style's position and offset.
class PanButton : public HBSwitchButton
{
public:
    juce::Rectangle<float> getLabelBounds (juce::Rectangle<float> area, juce::Point<float> origin) override;
    void drawLabel (juce::Graphics& g, juce::Rectangle<float> area, juce::Point<float> origin) override;

    juce::Image labelImage;
};
