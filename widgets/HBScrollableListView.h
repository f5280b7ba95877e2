#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A viewport with a slim scroll bar: a track and a rounded thumb, always drawn upright.
class HBScrollableListView : public juce::Viewport
{
public:
    class LAF : public juce::LookAndFeel_V4
    {
    public:
        void drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                            bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                            bool isMouseOver, bool isMouseDown) override;

        float cornerRadius = 2.0f;
        juce::uint32 thumbColour = 0;
        juce::uint32 trackColour = 0;
        float trackWidthFactor = 1.0f;
    };

    HBScrollableListView();
    ~HBScrollableListView() override;

    LAF laf;
};
