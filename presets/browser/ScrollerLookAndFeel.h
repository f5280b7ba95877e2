#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The browser lists' scroll bar: a thin rounded track with a rounded thumb, with no hover or
// pressed look. Everything else is LookAndFeel_V4's.
class ScrollerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ScrollerLookAndFeel() = default;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;
};
