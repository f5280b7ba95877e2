#pragma once

#include "widgets/HBDynamicImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The cached static artwork of a component that shows widgets (the editor, a popup view).
//
// The owner calls render at the end of every resized: the background is drawn afresh into an
// image of twice the owner's size: a fill colour, an optional picture stretched over it, the
// delegate's free-form painting, and then every visible HBBackgroundElement in the owner's
// component tree at its place (HBBackgroundLayer children are not walked into). The owner's paint
// draws getImage() over its bounds (see HBBackgroundPainter), so the widgets' own paint functions
// draw only what changes.
class HBBackground
{
public:
    // Paints the free-form part of the background. The graphics context is already scaled by 2,
    // so the delegate paints in the owner's logical coordinates; width and height are the
    // owner's logical size.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void paintBackground (juce::Graphics& g, float width, float height) = 0;
    };

    HBBackground() = default;

    // Renders anew at (int) (width * 2) x (int) (height * 2) pixels. A size that gives no pixel
    // in either direction leaves no image (getImage returns the empty one).
    void render (juce::Component& owner, float width, float height);

    // The last rendered image, or `emptyImage` (null) before the first render.
    const juce::Image& getImage() const noexcept;

    // Lets every visible element among `children` (and, below visible components that are not
    // layers, their descendants) draw itself into `target`; (offsetX, offsetY) is the position
    // of the children's parent in the owner, in logical pixels.
    static void walkElements (const juce::Array<juce::Component*>& children, HBDynamicImage& target,
                              float offsetX, float offsetY);

    Delegate* delegate = nullptr;
    juce::uint32 fillColour = 0xff7f7f7f;
    juce::Image backgroundImage;
    juce::Image emptyImage;
    std::unique_ptr<HBDynamicImage> renderedImage;
    juce::Image* currentImage = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (HBBackground)
};
