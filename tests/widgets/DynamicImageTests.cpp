// The off-screen picture the backgrounds render into: raw pixel operations, the pixel filter and
// the drawing colour, on real JUCE image memory.

#include "widgets/HBDynamicImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Records every write instead of storing it.
    struct RecordingFilter : HBPixelFilter
    {
        // Holds a reference to the caller's vector, which has to outlive the filter.
        explicit RecordingFilter (std::vector<juce::uint32>& w) : writes (w) {}
        // Writes the inverted value, so a pixel set through the filter can be told apart from a
        // direct write.
        void apply (juce::uint32* destination, juce::uint32 value) override
        {
            writes.push_back (value);
            *destination = value ^ 0xffffffffu;
        }
        std::vector<juce::uint32>& writes;
    };

    // Packs alpha into the top byte and blue into the lowest. Each argument is taken to be 0..255;
    // a larger one would spill into the next channel.
    juce::uint32 argb (juce::uint32 a, juce::uint32 r, juce::uint32 g, juce::uint32 b)
    {
        return a << 24 | r << 16 | g << 8 | b;
    }
}

TEST (DynamicImage, FadeSubtractsPerChannelAndStopsAtZero)
{
    // The first amount applies to alpha and the second to the colour channels. 128 - 16 gives
    // alpha 112, and 64 - 80 stops at 0. 300 clears everything, even though it is beyond a byte.
    const struct { unsigned alpha, colour; juce::uint32 expected; } cases[] {
        { 16,  0,  argb (112, 64, 64, 64) },
        { 0,   80, argb (128, 0, 0, 0) },
        { 144, 0,  argb (0, 64, 64, 64) },
        { 0,   0,  argb (128, 64, 64, 64) },
        { 300, 300, 0 },
    };

    for (const auto& c : cases)
    {
        HBDynamicImage image (3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                image.writePixel (x, y, argb (128, 64, 64, 64));

        image.fade (c.alpha, c.colour);

        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ (c.expected, image.getPixel (x, y)) << "fade (" << c.alpha << ", " << c.colour << ") at " << x << "," << y;
    }
}

// Each channel gets a different byte pattern, so a borrow or carry leaking between channels would
// show.
TEST (DynamicImage, FadeMatchesAPerByteSubtractionForEveryByteAndAmount)
{
    // Each byte value 0..255 in each channel against each amount 0..255.
    HBDynamicImage image (256, 1);

    for (unsigned amount = 0; amount < 256; ++amount)
    {
        // Refilled every round, because fade changes the pixels in place.
        for (int x = 0; x < 256; ++x)
            image.writePixel (x, 0, argb ((juce::uint32) x, (juce::uint32) (255 - x), (juce::uint32) x, (juce::uint32) (x ^ 0x5a)));

        image.fade (amount, amount);

        for (int x = 0; x < 256; ++x)
        {
            // The reference subtraction: per byte, clamped at zero.
            const auto sub = [amount] (int v) { return (juce::uint32) juce::jmax (0, v - (int) amount); };
            const auto expected = argb (sub (x), sub (255 - x), sub (x), sub (x ^ 0x5a));
            // ASSERT stops at the first mismatch instead of reporting up to 65536 of them.
            ASSERT_EQ (expected, image.getPixel (x, 0)) << "byte " << x << ", amount " << amount;
        }
    }
}

TEST (DynamicImage, ClearMakesEveryPixelTransparentBlack)
{
    HBDynamicImage image (5, 4);
    // Fills every pixel with a non-zero colour first, so clear has something to undo.
    image.setColour (0xff123456);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel (x, y);

    image.clear();

    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ (0u, image.getPixel (x, y));
}

TEST (DynamicImage, WritesAtTheSizeLandOnTheLastPixel)
{
    HBDynamicImage image (7, 5);
    // (7, 5) is one past each edge of a 7 x 5 image; the write is clamped to (6, 4) and leaves its
    // neighbours untouched.
    image.writePixel (7, 5, 0xff00ff00);

    EXPECT_EQ (0xff00ff00u, image.getPixel (6, 4));
    // The JUCE image sees the same pixel, so writes go straight into its memory.
    EXPECT_EQ (juce::Colour (0xff00ff00), image.image->getPixelAt (6, 4));
    EXPECT_EQ (0u, image.getPixel (5, 4));
    EXPECT_EQ (0u, image.getPixel (6, 3));
}

TEST (DynamicImage, PixelsLieRowAfterRowInTheJuceImage)
{
    HBDynamicImage image (4, 3);
    image.writePixel (2, 1, argb (255, 10, 20, 30));

    EXPECT_EQ (juce::Colour ((juce::uint8) 10, (juce::uint8) 20, (juce::uint8) 30, (juce::uint8) 255),
               image.image->getPixelAt (2, 1));
    const auto* pixels = reinterpret_cast<const juce::uint32*> (image.bitmapData->data);
    // Index 2 + 1 * 4 = 6: rows of width 4 follow each other with no padding, one uint32 per
    // pixel.
    EXPECT_EQ (argb (255, 10, 20, 30), pixels[2 + 1 * 4]);
}

TEST (DynamicImage, SetPixelGoesThroughTheNewFilter)
{
    std::vector<juce::uint32> writes;
    HBDynamicImage image (2, 2);
    image.setColour (0xff336699);
    // The image takes ownership of the filter through the unique_ptr.
    image.setFilter (std::make_unique<RecordingFilter> (writes));

    image.setPixel (1, 0);

    ASSERT_EQ (1u, writes.size());
    // The colour is fully opaque, so the value passed to the filter matches it unchanged.
    EXPECT_EQ (0xff336699u, writes[0]);
    // The stored value is whatever the filter wrote: the inverted colour.
    EXPECT_EQ (0xff336699u ^ 0xffffffffu, image.getPixel (1, 0));
}

TEST (DynamicImage, SetPixelWritesNothingVisibleBeforeTheFirstColour)
{
    HBDynamicImage image (2, 2);
    // The colour before any setColour call.
    EXPECT_EQ (0xffffffffu, image.colour);

    image.writePixel (0, 0, 0xffabcdef);
    image.setPixel (0, 0);

    // The pixel held 0xffabcdef and reads 0 afterwards, so setPixel replaced it with transparent
    // black.
    EXPECT_EQ (0u, image.getPixel (0, 0));
}

TEST (DynamicImage, ColourIsPremultipliedByItsAlpha)
{
    // Each channel is multiplied by alpha / 255 and rounded. 128 * 64 / 255 = 32.1 gives 32, and
    // 255 * 64 / 255 gives 64. Alpha 0 clears every channel.
    const struct { juce::uint32 colour, premultiplied; } cases[] {
        { argb (128, 255, 0, 0),       argb (128, 128, 0, 0) },
        { argb (255, 255, 255, 255),   argb (255, 255, 255, 255) },
        { argb (0, 255, 200, 100),     0 },
        { argb (64, 128, 64, 255),     argb (64, 32, 16, 64) },
    };

    for (const auto& c : cases)
    {
        HBDynamicImage image (1, 1);
        image.setColour (c.colour);
        // colour keeps the value as given; only premultipliedColour is scaled.
        EXPECT_EQ (c.colour, image.colour);
        EXPECT_EQ (c.premultiplied, image.premultipliedColour) << std::hex << c.colour;
    }
}

TEST (DynamicImage, AnEmptySizeStillHoldsOnePixel)
{
    // Width 0 and height -3 are both raised to 1.
    HBDynamicImage image (0, -3);

    EXPECT_EQ (1, image.width);
    EXPECT_EQ (1, image.height);
    ASSERT_TRUE (image.image->isValid());

    image.writePixel (0, 0, 0xff102030);
    // fade (0, 0) subtracts nothing, leaving the pixel as written.
    image.fade (0, 0);
    EXPECT_EQ (0xff102030u, image.getPixel (0, 0));
}

TEST (DynamicImage, NegativeCoordinatesReachTheFirstPixel)
{
    HBDynamicImage image (3, 3);
    // Negative coordinates clamp to 0, so this writes pixel (0, 0).
    image.writePixel (-4, -1, 0xff0000ff);

    EXPECT_EQ (0xff0000ffu, image.getPixel (0, 0));
    EXPECT_EQ (0xff0000ffu, image.getPixel (-2, -9));
    // Reads clamp the same way: (99, 99) reads (2, 2).
    EXPECT_EQ (image.getPixel (2, 2), image.getPixel (99, 99));
}
