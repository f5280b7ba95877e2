#pragma once

#include <juce_graphics/juce_graphics.h>

// What the X server shows in an area of the screen (of $DISPLAY), windows of other programs and
// plug-ins included. An invalid image when the display cannot be read.
juce::Image captureScreen (juce::Rectangle<int> area);
