/*
 * Shows a popup inside a host component, on top of a darkening plate that dismisses it when
 * clicked. attachTo must come before show, which does nothing without a host.
 */
#include "widgets/HBPopupView.h"

HBPopupView::HBPopupView()
{
    plate.colour = 0x7f000000;
}

void HBPopupView::attachTo (juce::Component* newHost)
{
    host = newHost;
    plate.delegate = this;
    background.delegate = this;
}

void HBPopupView::show()
{
    if (host == nullptr)
        return;

    if (usesPlate)
    {
        plate.setVisible (true);
        // The plate is added and brought forward before the popup, so the popup ends up above it.
        host->addChildComponent (plate);
        plate.toFront (false);
    }

    setVisible (true);
    host->addChildComponent (*this);
    toFront (false);

    resized();
    repaint();
}

void HBPopupView::dismiss()
{
    auto* parent = getParentComponent();

    // A popup that is not shown has no parent, so this returns without removing anything.
    if (parent == nullptr)
        return;

    if (usesPlate)
        parent->removeChildComponent (&plate);

    parent->removeChildComponent (this);
}

void HBPopupView::plateClicked (HBPlateView*)
{
    dismiss();
}

void HBPopupView::paintBackground (juce::Graphics& g, float, float)
{
    g.fillAll (juce::Colour (bodyColour));
}

void HBPopupView::layOutPlateAndBackground()
{
    if (host != nullptr)
        plate.setBounds (0, 0, host->getWidth(), host->getHeight());

    background.render (*this, (float) getWidth(), (float) getHeight());
}

void HBPopupView::resized()
{
    layOutPlateAndBackground();
}

void HBPopupView::paint (juce::Graphics& g)
{
    painter.draw (g, background.getImage(), (float) getWidth(), (float) getHeight());
}
