#pragma once

#include "widgets/HBBackground.h"
#include "widgets/HBBackgroundLayer.h"
#include "widgets/HBBackgroundPainter.h"
#include "widgets/HBPlateView.h"

// A panel shown on top of a host component and dismissed by a click anywhere outside it. While
// it is shown, a plate (when `usesPlate` is set) covers the whole host below the popup and catches
// that click, so it never reaches the controls underneath.
//
// The popup owns its cached background (it is an HBBackgroundLayer) and paints its body into it.
// attachTo must be called once before the first show.
class HBPopupView : public juce::Component,
                    public HBBackgroundLayer,
                    public HBPlateView::Delegate,
                    public HBBackground::Delegate
{
public:
    HBPopupView();

    // Adds the plate (when used) and then the popup on top of the host, and lays them out.
    virtual void show();

    // Removes the plate and the popup from the host. Nothing when the popup is not shown.
    virtual void dismiss();

    // Fills the body with `bodyColour`.
    void paintBackground (juce::Graphics& g, float width, float height) override;

    // Remembers the host and takes the plate's clicks and the background's painting.
    void attachTo (juce::Component* newHost);

    void plateClicked (HBPlateView* plate) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Component* host = nullptr;
    HBPlateView plate;
    HBBackground background;
    juce::uint32 bodyColour = 0;
    float frameInset = 0.0f;
    bool usesPlate = false;

protected:
    // The plate's and the background's part of a layout.
    void layOutPlateAndBackground();

private:
    HBBackgroundPainter painter;
};
