#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// Decides how a pixel written into an HBDynamicImage combines with the pixel already there.
// Pixels are 32-bit premultiplied ARGB values laid out as juce::PixelARGB (in memory: blue,
// green, red, alpha).
class HBPixelFilter
{
public:
    virtual ~HBPixelFilter() = default;
    virtual void apply (juce::uint32* destination, juce::uint32 value) = 0;
};

// Replaces the pixel with the written value.
class DefaultPixelFilter : public HBPixelFilter
{
public:
    void apply (juce::uint32* destination, juce::uint32 value) override;
};

// An off-screen ARGB picture whose pixels stay open for direct access for its whole life. A
// background renders into `image` through a juce::Graphics; the pixel operations below work on
// the raw pixels, and every single-pixel write goes through `filter`.
//
// Sizes below one pixel are raised to one (JUCE cannot hold an empty image), so every operation
// has at least one pixel to work on.
class HBDynamicImage
{
public:
    HBDynamicImage (int widthInPixels, int heightInPixels);
    virtual ~HBDynamicImage();

    // Every pixel transparent black.
    virtual void clear();

    // Subtracts colourAmount from the blue, green and red bytes and alphaAmount from the alpha
    // byte of every pixel, each stopping at 0.
    virtual void fade (unsigned int alphaAmount, unsigned int colourAmount);

    // Replaces the filter; a null filter puts the replacing DefaultPixelFilter back.
    virtual void setFilter (std::unique_ptr<HBPixelFilter> newFilter);

    // The drawing colour (ARGB, not premultiplied); setPixel writes it premultiplied.
    virtual void setColour (juce::uint32 newColour);

    // Writes `value` at (x, y) through the filter. Coordinates past the last column or row write
    // the last one; negative coordinates write the first.
    virtual void writePixel (int x, int y, juce::uint32 value);

    // The pixel at (x, y), limited to the image like writePixel.
    virtual juce::uint32 getPixel (int x, int y);

    // writePixel with the premultiplied drawing colour.
    virtual void setPixel (int x, int y);

    // Opens `bitmapData` again over the whole image, read-write; called after drawing into
    // `image` through a juce::Graphics.
    void refreshBitmapData();

    // The colour premultiplied as setPixel writes it.
    static juce::uint32 premultiply (juce::uint32 argb) noexcept;

    std::unique_ptr<HBPixelFilter> filter;
    juce::uint32 colour = 0xffffffff;
    juce::uint32 premultipliedColour = 0;
    int width = 0;
    int height = 0;
    std::unique_ptr<juce::Image> image;
    std::unique_ptr<juce::Image::BitmapData> bitmapData;

private:
    juce::uint32* pixelAddress (int x, int y) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (HBDynamicImage)
};
