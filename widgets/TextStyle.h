#pragma once

#include <juce_graphics/juce_graphics.h>

// How a piece of text and its box look: the caption of a background element, or a list item.
//
// For a caption, `position` is where the caption sits around its element (0 above, 1 right,
// 2 below, 3 left, 4 to 7 the corners' alignments, 8 centred inside; see HBBackgroundElement);
// for a list item it is the alignment (3 centred left, 1 centred right, anything else centred).
// Colours are 32-bit ARGB. A caption uses `position`, `textColour`, `offset`, `font` and
// `height`; the selected and down colours, the backgrounds and the corner radius serve list
// items. `offset` is added to a caption's box; for a list item its x is the text inset.
struct TextStyle
{
    int position = 2;
    juce::uint32 textColour = 0xff020202;
    juce::uint32 selectedTextColour = 0xff020202;
    juce::uint32 downTextColour = 0xff020202;
    juce::uint32 backgroundColour = 0;
    juce::uint32 selectedBackgroundColour = 0;
    juce::uint32 downBackgroundColour = 0;
    float cornerRadius = 3.0f;
    juce::Point<float> offset;
    juce::Font font { 18.0f };
    float height = 18.0f;
};
