/*
 * Renders an owner's static artwork into an image at twice its size, in a fixed order so later
 * layers cover earlier ones: fill colour, stretched picture, delegate painting, then each visible
 * element found by walking the owner's component tree. getImage hands out that image, or the empty
 * image when render produced none.
 */
#include "widgets/HBBackground.h"

#include "widgets/HBBackgroundElement.h"
#include "widgets/HBBackgroundLayer.h"

void HBBackground::render (juce::Component& owner, float width, float height)
{
    // Both are cleared before anything else, so the early return for a zero size leaves getImage
    // returning emptyImage rather than a stale picture.
    currentImage = nullptr;
    renderedImage.reset();

    // The cast truncates: e.g. a 300.5 x 200 owner gives 601 x 400 pixels.
    const auto pixelWidth = (int) (width * 2.0f);
    const auto pixelHeight = (int) (height * 2.0f);

    // A zero-sized owner has nothing to show; JUCE cannot hold an image without pixels.
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;

    renderedImage = std::make_unique<HBDynamicImage> (pixelWidth, pixelHeight);

    {
        juce::Graphics g (*renderedImage->image);
        g.fillAll (juce::Colour (fillColour));

        if (backgroundImage.isValid())
            g.drawImageTransformed (backgroundImage,
                                    juce::AffineTransform::scale (2.0f * width / (float) backgroundImage.getWidth(),
                                                                  2.0f * height / (float) backgroundImage.getHeight()));

        if (delegate != nullptr)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (juce::AffineTransform::scale (2.0f));
            delegate->paintBackground (g, width, height);
        }
    }

    const auto children = owner.getChildren();
    walkElements (children, *renderedImage, 0.0f, 0.0f);

    renderedImage->refreshBitmapData();
    currentImage = renderedImage->image.get();
}

const juce::Image& HBBackground::getImage() const noexcept
{
    return currentImage != nullptr ? *currentImage : emptyImage;
}

void HBBackground::walkElements (const juce::Array<juce::Component*>& children, HBDynamicImage& target,
                                 float offsetX, float offsetY)
{
    for (auto* child : children)
    {
        // The child's position in the owner, doubled, is the element's origin in image pixels.
        if (auto* element = dynamic_cast<HBBackgroundElement*> (child); element != nullptr && child->isVisible())
            element->renderInto (*child, target, ((float) child->getX() + offsetX) * 2.0f,
                                 ((float) child->getY() + offsetY) * 2.0f);

        // A layer has its own background, so its descendants are not walked; the layer itself was
        // already drawn above if it is an element.
        if (dynamic_cast<HBBackgroundLayer*> (child) != nullptr)
            continue;

        if (child->isVisible())
        {
            const auto grandChildren = child->getChildren();
            walkElements (grandChildren, target, offsetX + (float) child->getX(), offsetY + (float) child->getY());
        }
    }
}
