#include "widgets/HBScrollableListView.h"

HBScrollableListView::HBScrollableListView()
{
    // The scroll bars are the viewport's children and take its look-and-feel.
    setLookAndFeel (&laf);
}

HBScrollableListView::~HBScrollableListView()
{
    setLookAndFeel (nullptr);
}

void HBScrollableListView::LAF::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int, int, int width, int height,
                                               bool, int thumbStartPosition, int thumbSize, bool, bool)
{
    const auto trackWidth = trackWidthFactor * (float) width;

    g.setColour (juce::Colour (trackColour));
    g.fillRoundedRectangle ((float) width / 2.0f - trackWidth / 2.0f, 0.0f, trackWidth, (float) height - 2.0f, cornerRadius);

    g.setColour (juce::Colour (thumbColour));
    g.fillRoundedRectangle (0.0f, (float) thumbStartPosition, (float) width, (float) thumbSize - 2.0f, cornerRadius);
}
