#include "widgets/HBBackgroundPainter.h"

#include "common/PopulatedImage.h"

#include <cmath>

void HBBackgroundPainter::drawScaled (juce::Graphics& g, const juce::Image& image, float width, float height)
{
    if (! image.isValid())
        return;

    g.drawImageTransformed (image, juce::AffineTransform::scale (width / (float) image.getWidth(),
                                                                 height / (float) image.getHeight()));
}

const juce::Image* HBBackgroundPainter::prescaledCopyFor (juce::Graphics& g, const juce::Image& image, float width, float height)
{
    if (! image.isValid())
        return nullptr;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto exactWidth = width * scale;
    const auto exactHeight = height * scale;
    const auto pixelWidth = juce::roundToInt (exactWidth);
    const auto pixelHeight = juce::roundToInt (exactHeight);

    // Only a whole number of device pixels can be copied 1:1; anything else is drawn the plain way.
    if (pixelWidth <= 0 || pixelHeight <= 0
        || std::abs (exactWidth - (float) pixelWidth) > 0.01f
        || std::abs (exactHeight - (float) pixelHeight) > 0.01f)
        return nullptr;

    if (! isCurrent (image, pixelWidth, pixelHeight))
        rescale (image, pixelWidth, pixelHeight);

    return &scaled;
}

void HBBackgroundPainter::draw (juce::Graphics& g, const juce::Image& image, float width, float height)
{
    if (auto* copy = prescaledCopyFor (g, image, width, height))
        g.drawImageTransformed (*copy, juce::AffineTransform::scale (width / (float) copy->getWidth(),
                                                                     height / (float) copy->getHeight()));
    else
        drawScaled (g, image, width, height);
}

void HBBackgroundPainter::drawOver (juce::Graphics& g, juce::Colour fill, const juce::Image& image, float width, float height)
{
    // An opaque copy drawn 1:1 replaces every pixel the fill would have set.
    const auto* copy = prescaledCopyFor (g, image, width, height);

    if (copy == nullptr || copy->getFormat() != juce::Image::RGB)
        g.fillAll (fill);

    draw (g, image, width, height);
}

void HBBackgroundPainter::reset()
{
    source = {};
    scaled = {};
}

bool HBBackgroundPainter::isCurrent (const juce::Image& image, int pixelWidth, int pixelHeight) const noexcept
{
    return scaled.isValid() && source == image
        && scaled.getWidth() == pixelWidth && scaled.getHeight() == pixelHeight;
}

namespace
{
    bool isOpaque (const juce::Image& image)
    {
        if (image.getFormat() != juce::Image::ARGB)
            return true;

        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* line = pixels.getLinePointer (y);

            for (int x = 0; x < pixels.width; ++x)
                if (line[x * pixels.pixelStride + juce::PixelARGB::indexA] != 0xff)
                    return false;
        }

        return true;
    }
}

void HBBackgroundPainter::rescale (const juce::Image& image, int pixelWidth, int pixelHeight)
{
    // Resampled exactly as drawScaled's transform does on the device: the image's pixels scaled
    // to the device pixels of the owner's bounds.
    auto copy = PopulatedImage::create (juce::Image::ARGB, pixelWidth, pixelHeight, true);

    {
        juce::Graphics g (copy);
        g.drawImageTransformed (image, juce::AffineTransform::scale ((float) pixelWidth / (float) image.getWidth(),
                                                                     (float) pixelHeight / (float) image.getHeight()));
    }

    // An opaque background gives an opaque copy. (The resampled copy itself is not a reliable
    // witness: JUCE's edge coverage leaves its last column at alpha 253, which would keep the
    // copy in ARGB and make every repaint a per-pixel blend instead of a copy.) The RGB copy is
    // made as juce::Image::convertedToFormat makes it: the copy drawn onto black.
    if (isOpaque (image))
    {
        auto opaque = PopulatedImage::create (juce::Image::RGB, pixelWidth, pixelHeight, true);
        juce::Graphics g (opaque);
        g.drawImageAt (copy, 0, 0);
        copy = opaque;
    }

    scaled = copy;
    source = image;
    ++rescaleCount;
}
