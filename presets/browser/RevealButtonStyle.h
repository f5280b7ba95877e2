#pragma once

#include "presets/browser/PMSimpleButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The look of the preset bar (PMRevealButton), handed in by the editor and copied by value.
struct RevealButtonStyle
{
    juce::Font font;                          // font of the preset name
    float fontHeight = 16.0f;                 // height the owner applies to `font`
    juce::Image backgroundImage;              // drawn stretched behind the name; may be null
    juce::Colour validColour { 0xffc8c1b9 };  // name colour while the shown preset is a listed one
    juce::Colour invalidColour { 0xffbf361c };// otherwise: missing, imported, deleted
    std::array<juce::Image, 3> previousImages;// previous arrow: normal, pressed, disabled
    std::array<juce::Image, 3> nextImages;    // next arrow: normal, pressed, disabled
    PMDrawSize arrowSize { 28.0f, 28.0f };    // draw size of the arrow images
    bool showArrows = true;                   // whether the arrows are used at all
};
