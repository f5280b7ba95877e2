/*
 * Fills itself with one colour and forwards each press to its delegate.
 */
#include "widgets/HBPlateView.h"

void HBPlateView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (colour));
}

void HBPlateView::mouseDown (const juce::MouseEvent&)
{
    if (delegate != nullptr)
        delegate->plateClicked (this);
}
