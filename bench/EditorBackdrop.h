#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's backdrop as the widget benchmarks draw it behind their widgets: the fill, the
// background picture scaled to the 600 x 335 design area and the radar's centre picture at half
// size where the editor puts it. Null pictures are skipped.
struct EditorBackdrop
{
    juce::Image backgroundPicture, centrePicture;

    void paint (juce::Graphics& g) const
    {
        g.fillAll (juce::Colour (0xff1a262a));
        if (backgroundPicture.isValid())
            g.drawImageTransformed (backgroundPicture, juce::AffineTransform::scale (600.0f / (float) backgroundPicture.getWidth(),
                                                                                     335.0f / (float) backgroundPicture.getHeight()));
        if (centrePicture.isValid())
            g.drawImageTransformed (centrePicture, juce::AffineTransform::scale (0.5f).translated (162.0f, 41.5f));
    }
};
