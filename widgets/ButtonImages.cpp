/*
 * Helpers the image buttons share for placing a double-resolution image, drawing their fallback
 * box and hit-testing a release.
 */
#include "widgets/ButtonImages.h"

namespace ButtonImages
{
    juce::AffineTransform halfSizeCentred (const juce::Image& image, int componentWidth, int componentHeight)
    {
        // The halved image is image width * 0.25 either side of the centre; e.g. a 40-wide
        // component and an 80-pixel image give x = 20 - 20 = 0, so the halved 40-pixel image
        // exactly fills the width.
        const auto x = (double) componentWidth * 0.5 - (double) image.getWidth() * 0.25;
        const auto y = (double) componentHeight * 0.5 - (double) image.getHeight() * 0.25;
        return juce::AffineTransform::scale (0.5f).translated ((float) x, (float) y);
    }

    void paintPlaceholderBox (juce::Graphics& g, juce::Rectangle<float> bounds, juce::uint32 boxColour,
                              bool pressed, const juce::String& word)
    {
        g.setColour (juce::Colour (boxColour));
        g.fillRoundedRectangle (bounds, 3.0f);

        if (word.isEmpty())
            return;

        g.setColour (juce::Colour (pressed ? 0xf0f0f0f0 : 0xf0ffffff));
        g.drawText (word, bounds, juce::Justification::centred, true);
    }

    bool isInsideIncludingEdges (juce::Point<int> position, int width, int height) noexcept
    {
        return position.x >= 0 && position.x <= width && position.y >= 0 && position.y <= height;
    }
}
