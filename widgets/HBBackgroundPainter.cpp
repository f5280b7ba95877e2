#include "widgets/HBBackgroundPainter.h"

#include "common/PopulatedImage.h"

#include <cmath>

namespace
{
    // How many times an image `imageWidth` pixels wide is halved before it is drawn `deviceWidth`
    // pixels wide: until it is drawn at no less than half its size. Resampling reads the two
    // nearest pixels each way, so an image drawn smaller than that skips pixels: at 75 % the
    // background (made at twice the size) is drawn at 3/8 and thin lines and captions break up.
    int halvingsFor (int imageWidth, float deviceWidth) noexcept
    {
        int halvings = 0;

        for (auto width = (float) imageWidth; width > 2.0f * deviceWidth && width >= 2.0f; width /= 2.0f)
            ++halvings;

        return halvings;
    }

    // The image at half its size (rounded up), every pixel the average of the 2 x 2 pixels it
    // stands for (premultiplied, so transparency averages correctly).
    juce::Image halfSize (const juce::Image& image)
    {
        const auto width = (image.getWidth() + 1) / 2;
        const auto height = (image.getHeight() + 1) / 2;
        juce::Image half (image.getFormat(), width, height, false);

        const juce::Image::BitmapData in (image, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (half, juce::Image::BitmapData::writeOnly);
        const auto channels = in.pixelStride;

        for (int y = 0; y < height; ++y)
        {
            const juce::uint8* rows[] = { in.getLinePointer (2 * y), in.getLinePointer (juce::jmin (2 * y + 1, in.height - 1)) };
            auto* target = out.getLinePointer (y);

            for (int x = 0; x < width; ++x)
            {
                const auto left = 2 * x * channels;
                const auto right = juce::jmin (2 * x + 1, in.width - 1) * channels;

                for (int c = 0; c < channels; ++c)
                    target[x * out.pixelStride + c] = (juce::uint8) ((rows[0][left + c] + rows[0][right + c]
                                                                      + rows[1][left + c] + rows[1][right + c] + 2) / 4);
            }
        }

        return half;
    }

    juce::Image halved (juce::Image image, int times)
    {
        while (--times >= 0)
            image = halfSize (image);

        return image;
    }

    void drawStretched (juce::Graphics& g, const juce::Image& image, float width, float height)
    {
        g.drawImageTransformed (image, juce::AffineTransform::scale (width / (float) image.getWidth(),
                                                                     height / (float) image.getHeight()));
    }

    float deviceWidthOf (juce::Graphics& g, float width)
    {
        return width * g.getInternalContext().getPhysicalPixelScaleFactor();
    }
}

void HBBackgroundPainter::drawScaled (juce::Graphics& g, const juce::Image& image, float width, float height)
{
    if (! image.isValid())
        return;

    drawStretched (g, halved (image, halvingsFor (image.getWidth(), deviceWidthOf (g, width))), width, height);
}

const juce::Image& HBBackgroundPainter::resolutionFor (juce::Graphics& g, const juce::Image& image, float width)
{
    const auto halvings = halvingsFor (image.getWidth(), deviceWidthOf (g, width));

    if (halvings == 0)
        return image;

    if (! (reducedFrom == image && reductions == halvings))
    {
        reduced = halved (image, halvings);
        reducedFrom = image;
        reductions = halvings;
    }

    return reduced;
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

    const auto& from = resolutionFor (g, image, width);

    if (! isCurrent (from, pixelWidth, pixelHeight))
        rescale (from, pixelWidth, pixelHeight);

    return &scaled;
}

void HBBackgroundPainter::draw (juce::Graphics& g, const juce::Image& image, float width, float height)
{
    if (auto* copy = prescaledCopyFor (g, image, width, height))
        drawStretched (g, *copy, width, height);
    else if (image.isValid())
        drawStretched (g, resolutionFor (g, image, width), width, height);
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
    reducedFrom = {};
    reduced = {};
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
