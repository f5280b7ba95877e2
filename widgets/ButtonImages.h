#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing shared by the image buttons.
namespace ButtonImages
{
    // The transform that draws an image of doubled resolution at half its pixel size, centred in
    // a component of the given size.
    juce::AffineTransform halfSizeCentred (const juce::Image& image, int componentWidth, int componentHeight);

    // The plain look of a button whose images are missing: a dark rounded box with a word, so a
    // missing asset shows as a visible grey box rather than nothing. An empty word draws only
    // the box.
    void paintPlaceholderBox (juce::Graphics& g, juce::Rectangle<float> bounds, juce::uint32 boxColour,
                              bool pressed, const juce::String& word);

    // True when a release at `position` (in the button's coordinates) lies on the button, its
    // right and bottom edges included.
    bool isInsideIncludingEdges (juce::Point<int> position, int width, int height) noexcept;
}
