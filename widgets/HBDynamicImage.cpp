/*
 * Keeps an ARGB image whose pixels stay open for direct reading and writing for the object's whole
 * life, through a read-write BitmapData created right after the image. Single-pixel writes clamp
 * their coordinates to the image, then go through the replaceable filter, which is never null.
 * Colours are stored as given and in premultiplied form, which is what setPixel writes. After
 * drawing into the image by other means, refreshBitmapData opens the pixel access again.
 */
#include "widgets/HBDynamicImage.h"

#include "common/PopulatedImage.h"

#include <cmath>
#include <cstring>

void DefaultPixelFilter::apply (juce::uint32* destination, juce::uint32 value)
{
    *destination = value;
}

namespace
{
    // One channel of a premultiplied colour: c (0..1) as a byte, rounded to the nearest value,
    // ties to even.
    juce::uint32 channelByte (float c) noexcept
    {
        if (c <= 0.0f)
            return 0;
        if (c >= 1.0f)
            return 255;
        return (juce::uint32) std::nearbyint (c * 255.0f);
    }

    // Subtracts each byte of `amounts` from the same byte of `pixel`, stopping at 0, with the four
    // bytes in one go: the per-byte borrow tells which bytes went below 0, and those are cleared.
    juce::uint32 subtractSaturated (juce::uint32 pixel, juce::uint32 amounts) noexcept
    {
        constexpr juce::uint32 high = 0x80808080u;
        const auto difference = ((pixel | high) - (amounts & ~high)) ^ ((pixel ^ ~amounts) & high);
        const auto borrow = ((~pixel & amounts) | (~(pixel ^ amounts) & difference)) & high;
        const auto belowZero = (borrow >> 7) * 0xffu;
        return difference & ~belowZero;
    }
}

// Members start in declaration order, so width and height are clamped to at least 1 before the
// image is made from them. For example, a request of (0, -3) gives a 1 x 1 image.
HBDynamicImage::HBDynamicImage (int widthInPixels, int heightInPixels)
    : filter (std::make_unique<DefaultPixelFilter>()),
      width (juce::jmax (1, widthInPixels)),
      height (juce::jmax (1, heightInPixels)),
      image (std::make_unique<juce::Image> (PopulatedImage::create (juce::Image::ARGB, width, height, true))),
      bitmapData (std::make_unique<juce::Image::BitmapData> (*image, juce::Image::BitmapData::readWrite))
{
}

HBDynamicImage::~HBDynamicImage()
{
    // The pixel access goes before the image it reads.
    bitmapData.reset();
    image.reset();
}

void HBDynamicImage::refreshBitmapData()
{
    // The old read-write access is released before a new one is opened over the same image, so the
    // two never overlap.
    bitmapData.reset();
    bitmapData = std::make_unique<juce::Image::BitmapData> (*image, juce::Image::BitmapData::readWrite);
}

// The clamping works because width and height are at least 1, so width - 1 is never negative. With
// width 100, x = -5 reads column 0 and x = 150 reads column 99.
juce::uint32* HBDynamicImage::pixelAddress (int x, int y) const noexcept
{
    x = juce::jlimit (0, width - 1, x);
    y = juce::jlimit (0, height - 1, y);
    return reinterpret_cast<juce::uint32*> (bitmapData->getPixelPointer (x, y));
}

void HBDynamicImage::clear()
{
    // The cast to size_t comes before the multiply, so large widths cannot overflow int. Rows are
    // filled one at a time through getLinePointer, since one row need not start right after the
    // previous one.
    const auto rowBytes = (size_t) width * 4;

    for (int y = 0; y < height; ++y)
        std::memset (bitmapData->getLinePointer (y), 0, rowBytes);
}

void HBDynamicImage::fade (unsigned int alphaAmount, unsigned int colourAmount)
{
    const auto a = juce::jmin (alphaAmount, 255u);
    const auto c = juce::jmin (colourAmount, 255u);
    // The alpha amount goes in the top byte and the colour amount in the three lower bytes. For
    // example, fade (300, 16) clamps 300 to 255 and gives 0xff101010. Applied to the pixel
    // 0x80402008, this yields alpha 0, red 0x30, green 0x10 and blue 0.
    const auto amounts = (juce::uint32) (a << 24 | c << 16 | c << 8 | c);

    for (int y = 0; y < height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::uint32*> (bitmapData->getLinePointer (y));

        for (int x = 0; x < width; ++x)
            pixel[x] = subtractSaturated (pixel[x], amounts);
    }
}

void HBDynamicImage::setFilter (std::unique_ptr<HBPixelFilter> newFilter)
{
    // A null argument puts a DefaultPixelFilter back, so writePixel can call filter without a
    // check.
    filter = newFilter != nullptr ? std::move (newFilter) : std::make_unique<DefaultPixelFilter>();
}

juce::uint32 HBDynamicImage::premultiply (juce::uint32 argb) noexcept
{
    // Each channel is scaled by alpha as a float and rounded by channelByte. For example,
    // 0x80ff0000 gives alpha 128/255; red 1.0 times that gives 128, so the result is 0x80800000.
    const auto alpha = (float) ((argb >> 24) & 0xff) / 255.0f;
    const auto premultiplied = [alpha, argb] (int shift)
    {
        return channelByte ((float) ((argb >> shift) & 0xff) / 255.0f * alpha);
    };

    return channelByte (alpha) << 24 | premultiplied (16) << 16 | premultiplied (8) << 8 | premultiplied (0);
}

void HBDynamicImage::setColour (juce::uint32 newColour)
{
    colour = newColour;
    // Both forms are kept: colour as given, and premultipliedColour for setPixel.
    premultipliedColour = premultiply (newColour);
}

void HBDynamicImage::writePixel (int x, int y, juce::uint32 value)
{
    filter->apply (pixelAddress (x, y), value);
}

juce::uint32 HBDynamicImage::getPixel (int x, int y)
{
    // Returns the stored premultiplied value, without going through the filter.
    return *pixelAddress (x, y);
}

void HBDynamicImage::setPixel (int x, int y)
{
    writePixel (x, y, premultipliedColour);
}
