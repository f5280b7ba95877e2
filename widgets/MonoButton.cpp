/*
 * Rejects points outside the width and below row 39 before the usual component test.
 */
#include "widgets/MonoButton.h"

bool MonoButton::hitTest (int x, int y)
{
    if (x < 0 || y < 0 || x >= getWidth() || y > 39)
        return false;

    return juce::Component::hitTest (x, y);
}
