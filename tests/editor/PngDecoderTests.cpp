// The guard's PNG reader (DecoderGuard::decodePng) against JUCE's own: the same image, pixel for
// pixel, for every kind of PNG (colour types, depths, transparency chunks, interlacing) and for
// the editor's artwork; nothing for damaged data.

#include "AssetTestPaths.h"
#include "editor/DecoderGuard.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

namespace
{
    // A PNG written by libpng from samples made up from the pixel position.
    struct PngKind
    {
        // Shown through `SCOPED_TRACE`, so a failure names the kind of PNG.
        const char* description;
        // Passed straight to `png_set_IHDR`, so they must form a pair that libpng accepts.
        int colourType, bitDepth;
        // With `transparencyChunk`, a palette image gets one alpha value per entry; any other type
        // gets a single transparent colour. With `interlaced`, the image is written with Adam7.
        bool transparencyChunk, interlaced;
    };

    // libpng's write callback: each piece of encoded output is appended to the `MemoryBlock`
    // registered as the io pointer in `writePng`.
    void appendToBlock (png_structp png, png_bytep data, size_t length)
    {
        static_cast<juce::MemoryBlock*> (png_get_io_ptr (png))->append (data, length);
    }

    // Output goes only to memory, so a flush has nothing to do.
    void flushNothing (png_structp) {}

    juce::MemoryBlock writePng (const PngKind& kind, int width, int height)
    {
        juce::MemoryBlock result;
        auto png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        auto info = png_create_info_struct (png);

        // Any libpng error jumps back here. The structs are freed and an empty block is returned,
        // which the tests reject with `ASSERT_FALSE (isEmpty())`.
        if (setjmp (png_jmpbuf (png)) != 0)
        {
            png_destroy_write_struct (&png, &info);
            return {};
        }

        png_set_write_fn (png, &result, appendToBlock, flushNothing);
        png_set_IHDR (png, info, (png_uint_32) width, (png_uint_32) height, kind.bitDepth, kind.colourType,
                      kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

        // Kept at function scope so the data handed to `png_set_PLTE` and `png_set_tRNS` is still
        // alive when `png_write_info` writes those chunks.
        std::vector<png_color> palette;
        std::vector<png_byte> paletteAlpha;
        png_color_16 transparent {};

        if (kind.colourType == PNG_COLOR_TYPE_PALETTE)
        {
            // A palette holds 2 to the power of the depth entries, capped at 256: 16 entries for
            // the 4-bit kind, 256 for 8-bit. The byte casts wrap the products, so entry 7 gets red
            // 259 mod 256, which is 3.
            const int entries = 1 << std::min (kind.bitDepth, 8);
            for (int i = 0; i < entries; ++i)
            {
                palette.push_back ({ (png_byte) (i * 37), (png_byte) (255 - i * 11), (png_byte) (i * 5) });
                paletteAlpha.push_back ((png_byte) (i * 53));
            }
            png_set_PLTE (png, info, palette.data(), (int) palette.size());

            if (kind.transparencyChunk)
                png_set_tRNS (png, info, paletteAlpha.data(), (int) paletteAlpha.size(), nullptr);
        }
        else if (kind.transparencyChunk)
        {
            // Setting `gray` and all three colour fields lets the same colour serve the grey and
            // RGB kinds, since libpng reads `gray` for grey images and the others for RGB.
            transparent.red = transparent.green = transparent.blue = transparent.gray = 3;
            png_set_tRNS (png, info, nullptr, 0, &transparent);
        }

        png_write_info (png, info);

        // Read after `png_write_info`, from the header. For example, 16-bit RGBA at 37 pixels wide
        // gives 4 channels, 2 bytes per sample and 296 row bytes.
        const int channels = png_get_channels (png, info);
        const int bytesPerSample = kind.bitDepth == 16 ? 2 : 1;
        const auto rowBytes = png_get_rowbytes (png, info);
        std::vector<std::vector<png_byte>> rows ((size_t) height, std::vector<png_byte> (rowBytes));

        for (int y = 0; y < height; ++y)
        {
            // Below 8 bits several pixels share a byte, so rows are filled byte by byte. Every
            // value is a valid index, because a 4-bit palette has 16 entries.
            if (kind.bitDepth < 8)
            {
                for (size_t i = 0; i < rowBytes; ++i)
                    rows[(size_t) y][i] = (png_byte) ((y * 29 + (int) i * 71) & 0xff);
                continue;
            }

            // Every byte comes from position, channel and byte index; the `x ^ y` term breaks up a
            // plain gradient. Pixel (1, 0), channel 0, byte 0 gets 7 + 3 = 10.
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    for (int b = 0; b < bytesPerSample; ++b)
                        rows[(size_t) y][(size_t) (((x * channels + c) * bytesPerSample) + b)]
                            = (png_byte) ((x * 7 + y * 13 + c * 61 + b * 97 + (x ^ y) * 3) & 0xff);
        }

        std::vector<png_bytep> pointers;
        for (auto& row : rows)
            pointers.push_back (row.data());

        // One pointer per whole row, as `png_write_image` takes it for both plain and interlaced
        // images.
        png_write_image (png, pointers.data());
        png_write_end (png, info);
        png_destroy_write_struct (&png, &info);
        return result;
    }

    // Equal format, size and pixels (every byte of every pixel as stored).
    ::testing::AssertionResult sameImage (const juce::Image& expected, const juce::Image& actual)
    {
        if (expected.isNull() || actual.isNull())
            return ::testing::AssertionFailure() << "null image: expected " << expected.isNull() << ", actual " << actual.isNull();

        // Format and size must match first, so the row comparison below compares the same layout
        // and length.
        if (expected.getFormat() != actual.getFormat() || expected.getBounds() != actual.getBounds())
            return ::testing::AssertionFailure() << "format or size differs";

        const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly), b (actual, juce::Image::BitmapData::readOnly);

        // Only `width * pixelStride` bytes of each line are compared, so any padding past a line's
        // last pixel is ignored.
        for (int y = 0; y < a.height; ++y)
            if (std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride)) != 0)
                return ::testing::AssertionFailure() << "pixels differ in row " << y;

        return ::testing::AssertionSuccess();
    }
}

TEST (PngDecoder, EveryKindOfPngDecodesAsJucesReaderDecodesIt)
{
    const PngKind kinds[] {
        { "RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false },
        { "RGB", PNG_COLOR_TYPE_RGB, 8, false, false },
        { "RGB with a transparent colour", PNG_COLOR_TYPE_RGB, 8, true, false },
        { "16-bit RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false },
        { "16-bit RGB", PNG_COLOR_TYPE_RGB, 16, false, false },
        { "palette", PNG_COLOR_TYPE_PALETTE, 8, false, false },
        { "palette with alpha", PNG_COLOR_TYPE_PALETTE, 8, true, false },
        { "4-bit palette with alpha", PNG_COLOR_TYPE_PALETTE, 4, true, false },
        { "grey", PNG_COLOR_TYPE_GRAY, 8, false, false },
        { "1-bit grey", PNG_COLOR_TYPE_GRAY, 1, false, false },
        { "grey with a transparent level", PNG_COLOR_TYPE_GRAY, 8, true, false },
        { "grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false },
        { "interlaced RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true },
        { "interlaced palette", PNG_COLOR_TYPE_PALETTE, 8, true, true },
    };

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.description);

        // 1 x 1 is the smallest image. 37 x 23 leaves partial Adam7 blocks and partial bytes in 1-
        // and 4-bit rows. 256 x 9 is wide and short.
        for (const auto& size : { juce::Point<int> (1, 1), juce::Point<int> (37, 23), juce::Point<int> (256, 9) })
        {
            const auto bytes = writePng (kind, size.x, size.y);
            ASSERT_FALSE (bytes.isEmpty());

            // JUCE's own PNG loader is the reference the guard's reader must match exactly.
            const auto expected = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
            EXPECT_TRUE (sameImage (expected, DecoderGuard::decodePng (bytes.getData(), bytes.getSize())))
                << size.x << " x " << size.y;
        }
    }
}

TEST (PngDecoder, TheEditorsArtworkDecodesAsJucesReaderDecodesIt)
{
    int count = 0;

    // Not recursive: only the `.png` files directly inside the `editor` folder are compared.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (AssetTestPaths::artworkFolder).getChildFile ("editor"), false, "*.png"))
    {
        SCOPED_TRACE (entry.getFile().getFileName().toStdString());
        juce::MemoryBlock bytes;
        ASSERT_TRUE (entry.getFile().loadFileAsData (bytes));

        EXPECT_TRUE (sameImage (juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize()),
                                DecoderGuard::decodePng (bytes.getData(), bytes.getSize())));
        ++count;
    }

    // A floor on the count keeps a missing or emptied artwork folder from passing with nothing
    // compared.
    EXPECT_GE (count, 26);
}

TEST (PngDecoder, DamagedDataGivesNoImage)
{
    // Confirmed valid first, so every null result below comes from the damage and not from the
    // image itself.
    const auto good = writePng ({ "RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false }, 64, 64);
    ASSERT_TRUE (DecoderGuard::decodePng (good.getData(), good.getSize()).isValid());

    // Cut short anywhere: in the signature, the header, the image data, before its end chunk.
    for (const auto length : { (size_t) 0, (size_t) 7, (size_t) 20, (size_t) 60, good.getSize() / 2, good.getSize() - 13 })
        EXPECT_TRUE (DecoderGuard::decodePng (good.getData(), length).isNull()) << length;

    // A byte of the compressed data changed (its checksum no longer matches).
    auto damaged = good;
    // XOR with 0x5a flips four bits of the middle byte, which in this 64 x 64 image lies inside
    // the compressed data.
    static_cast<char*> (damaged.getData())[damaged.getSize() / 2] ^= 0x5a;
    EXPECT_TRUE (DecoderGuard::decodePng (damaged.getData(), damaged.getSize()).isNull());

    // Not a PNG at all, and nothing.
    const char text[] = "\x89PNG but not really a PNG file";
    // The text starts like a PNG signature but differs from byte five on; `sizeof` also counts the
    // terminating null.
    EXPECT_TRUE (DecoderGuard::decodePng (text, sizeof (text)).isNull());
    // A null pointer with a nonzero size must give no image rather than be read.
    EXPECT_TRUE (DecoderGuard::decodePng (nullptr, 100).isNull());

    // Larger than the limits.
    const auto huge = writePng ({ "grey", PNG_COLOR_TYPE_GRAY, 1, false, false }, DecoderGuard::maxImageSide + 1, 1);
    EXPECT_TRUE (DecoderGuard::decodePng (huge.getData(), huge.getSize()).isNull());
}
