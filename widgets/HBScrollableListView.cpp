#include "widgets/HBScrollableListView.h"

HBScrollableListView::HBScrollableListView()
{
    // The scroll bars are the viewport's children and take its look-and-feel.
    setLookAndFeel (&laf);

    // No keyboard focus for the viewport's arrow keys: a list that took it would take it back
    // whenever the window system returns the focus to an embedded plug-in window (JUCE restores
    // the last focused component then), away from the one text field that needs it.
    setWantsKeyboardFocus (false);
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
