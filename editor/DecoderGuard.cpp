#include "editor/DecoderGuard.h"

#include "common/PopulatedImage.h"

#include <juce_graphics/juce_graphics.h>

// Debian's JUCE decodes with the system libraries (its juce_core.h sets both to 0); their headers
// are then on the include path and the libraries linked.
#if ! (JUCE_MAC || JUCE_IOS) && ! JUCE_INCLUDE_PNGLIB_CODE && ! JUCE_INCLUDE_JPEGLIB_CODE
 #define TOVI_CHECK_WITH_SYSTEM_DECODERS 1
#else
 #define TOVI_CHECK_WITH_SYSTEM_DECODERS 0
#endif

// JUCE draws text with FreeType on Linux.
#if JUCE_LINUX || JUCE_BSD
 #define TOVI_CHECK_WITH_FREETYPE 1
 #include <limits>

 #include <ft2build.h>
 #include FT_FREETYPE_H
#else
 #define TOVI_CHECK_WITH_FREETYPE 0
#endif

#if TOVI_CHECK_WITH_SYSTEM_DECODERS
 #include <csetjmp>
 #include <cstdio>
 #include <cstdlib>
 #include <cstring>
 #include <vector>

 #include <png.h>
 #include <jpeglib.h>

namespace
{
    bool withinLimits (uint64_t width, uint64_t height)
    {
        using namespace DecoderGuard;
        return width > 0 && height > 0
            && width <= static_cast<uint64_t> (maxImageSide) && height <= static_cast<uint64_t> (maxImageSide)
            && width * height <= static_cast<uint64_t> (maxImagePixels);
    }

    //==============================================================================
    // PNG. Errors jump back to pngDecodesCleanly's own setjmp; nothing with a destructor lives
    // across it.

    struct PngSource
    {
        const unsigned char* data;
        size_t size;
        size_t position;
    };

    void readPng (png_structp png, png_bytep destination, size_t count)
    {
        auto& source = *static_cast<PngSource*> (png_get_io_ptr (png));

        // JUCE's reader would go on with whatever was in its buffer: refused.
        if (count > source.size - source.position)
            png_error (png, "data cut short");

        std::memcpy (destination, source.data + source.position, count);
        source.position += count;
    }

    [[noreturn]] void pngError (png_structp png, png_const_charp)  { png_longjmp (png, 1); }
    void pngWarning (png_structp, png_const_charp)                  {}

    // JUCE's PNG reader's transformations: 8-bit samples, palettes and small depths expanded, grey
    // as RGB, transparency as an alpha channel. With `alpha` every pixel gets one (255 where the
    // image has none); with `blueFirst` the samples come blue, green, red (alpha), the order of
    // JUCE's pixels in memory on this platform.
    void setUpPngTransforms (png_structp png, png_infop info, int bitDepth, int colourType, bool alpha, bool blueFirst)
    {
        if (bitDepth == 16)
            png_set_strip_16 (png);

        if (colourType == PNG_COLOR_TYPE_PALETTE || bitDepth < 8)
            png_set_expand (png);

        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb (png);

        if (png_get_valid (png, info, PNG_INFO_tRNS) != 0)
            png_set_expand (png);

        if (alpha)
            png_set_add_alpha (png, 0xff, PNG_FILLER_AFTER);

        if (blueFirst)
            png_set_bgr (png);
    }

    // Reads the image as JUCE's PNG reader does (the same transformations, every row, the chunks
    // after the image), one row at a time.
    bool pngDecodesCleanly (const unsigned char* data, size_t size)
    {
        png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);

        if (png == nullptr)
            return false;

        png_infop info = png_create_info_struct (png);

        if (info == nullptr)
        {
            png_destroy_read_struct (&png, nullptr, nullptr);
            return false;
        }

        PngSource source { data, size, 0 };
        png_bytep volatile row = nullptr;
        volatile bool clean = false;

        if (setjmp (png_jmpbuf (png)) == 0)
        {
            png_set_read_fn (png, &source, readPng);
            png_read_info (png, info);

            png_uint_32 width = 0, height = 0;
            int bitDepth = 0, colourType = 0, interlace = 0;
            png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);

            if (withinLimits (width, height))
            {
                setUpPngTransforms (png, info, bitDepth, colourType, true, false);

                const auto passes = png_set_interlace_handling (png);
                png_read_update_info (png, info);
                row = static_cast<png_bytep> (std::malloc (png_get_rowbytes (png, info)));

                if (row != nullptr)
                {
                    for (int pass = 0; pass < passes; ++pass)
                        for (png_uint_32 y = 0; y < height; ++y)
                            png_read_row (png, row, nullptr);

                    png_read_end (png, info);
                    clean = true;
                }
            }
        }

        std::free (row);
        png_destroy_read_struct (&png, &info, nullptr);
        return clean;
    }

    // The PNG's header: size, depth, colour type, and whether JUCE's reader gives it an alpha
    // channel (an alpha channel or a transparency chunk). False for an error or an image beyond
    // the limits.
    bool readPngHeader (png_structp png, png_infop info, PngSource& source, png_uint_32& width, png_uint_32& height,
                        int& bitDepth, int& colourType, bool& alpha)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        png_set_read_fn (png, &source, readPng);
        png_read_info (png, info);
        int interlace = 0;
        png_get_IHDR (png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);

        png_bytep transparentAlpha = nullptr;
        png_color_16p transparentColour = nullptr;
        int transparentCount = 0;
        png_get_tRNS (png, info, &transparentAlpha, &transparentCount, &transparentColour);

        alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentCount != 0;
        return withinLimits (width, height);
    }

    // Every row of the image into `rows`, then the chunks after it. False for any error.
    bool readPngRows (png_structp png, png_infop info, int bitDepth, int colourType, bool alpha, png_bytepp rows)
    {
        if (setjmp (png_jmpbuf (png)) != 0)
            return false;

        setUpPngTransforms (png, info, bitDepth, colourType, alpha, true);
        png_set_interlace_handling (png);
        png_read_update_info (png, info);
        png_read_image (png, rows);
        png_read_end (png, info);
        return true;
    }

    //==============================================================================
    // JPEG, with JUCE's source (the whole buffer; asking for more suspends) and an error exit that
    // jumps back here instead of returning into the library.

    struct JpegErrors
    {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    [[noreturn]] void jpegErrorExit (j_common_ptr info)
    {
        std::longjmp (reinterpret_cast<JpegErrors*> (info->err)->jump, 1);
    }

    void jpegMessage (j_common_ptr, int)            {}
    void jpegOutput (j_common_ptr)                  {}
    void jpegNothing (j_decompress_ptr)             {}
    boolean jpegFill (j_decompress_ptr)             { return FALSE; }

    void jpegSkip (j_decompress_ptr info, long count)
    {
        const auto skipped = static_cast<size_t> (juce::jlimit (0L, static_cast<long> (info->src->bytes_in_buffer), count));
        info->src->next_input_byte += skipped;
        info->src->bytes_in_buffer -= skipped;
    }

    // Reads the image as JUCE's JPEG reader does (header, output size, RGB output, every scanline,
    // finish). Any error, and any request for data past the end, refuses it.
    bool jpegDecodesCleanly (const unsigned char* data, size_t size)
    {
        jpeg_decompress_struct info {};
        JpegErrors errors {};
        jpeg_source_mgr source {};
        info.err = jpeg_std_error (&errors.manager);
        errors.manager.error_exit = jpegErrorExit;
        errors.manager.emit_message = jpegMessage;
        errors.manager.output_message = jpegOutput;

        volatile bool created = false;
        volatile bool clean = false;

        if (setjmp (errors.jump) == 0)
        {
            jpeg_create_decompress (&info);
            created = true;

            source.init_source = jpegNothing;
            source.fill_input_buffer = jpegFill;
            source.skip_input_data = jpegSkip;
            source.resync_to_restart = jpeg_resync_to_restart;
            source.term_source = jpegNothing;
            source.next_input_byte = data;
            source.bytes_in_buffer = size;
            info.src = &source;

            if (jpeg_read_header (&info, TRUE) == JPEG_HEADER_OK)
            {
                jpeg_calc_output_dimensions (&info);

                if (withinLimits (info.output_width, info.output_height))
                {
                    info.out_color_space = JCS_RGB;
                    auto rows = (*info.mem->alloc_sarray) (reinterpret_cast<j_common_ptr> (&info), JPOOL_IMAGE,
                                                           info.output_width * 3, 1);

                    if (jpeg_start_decompress (&info) != FALSE)
                    {
                        bool complete = true;

                        while (complete && info.output_scanline < info.output_height)
                            complete = jpeg_read_scanlines (&info, rows, 1) == 1;

                        clean = complete && jpeg_finish_decompress (&info) != FALSE;
                    }
                }
            }
        }

        if (created)
            jpeg_destroy_decompress (&info);

        return clean;
    }
}
#endif

namespace DecoderGuard
{
    bool canDecodeImage (const void* data, size_t size)
    {
        if (data == nullptr || size == 0)
            return false;

        juce::MemoryInputStream stream (data, size, false);
        auto* format = juce::ImageFileFormat::findImageFormatForStream (stream);

        if (format == nullptr)
            return false;

       #if TOVI_CHECK_WITH_SYSTEM_DECODERS
        const auto* bytes = static_cast<const unsigned char*> (data);
        const auto name = format->getFormatName();

        if (name == "PNG")
            return pngDecodesCleanly (bytes, size);

        if (name == "JPEG")
            return jpegDecodesCleanly (bytes, size);

        // GIF, or any format JUCE may add: not known to survive damaged data.
        return false;
       #else
        return true;
       #endif
    }

    juce::Image decodePng ([[maybe_unused]] const void* data, [[maybe_unused]] size_t size)
    {
       #if TOVI_CHECK_WITH_SYSTEM_DECODERS && JUCE_LITTLE_ENDIAN && ! JUCE_MAC
        const auto* bytes = static_cast<const unsigned char*> (data);

        if (data == nullptr || size < 8 || png_sig_cmp (bytes, 0, 8) != 0)
            return {};

        png_structp png = png_create_read_struct (PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);

        if (png == nullptr)
            return {};

        png_infop info = png_create_info_struct (png);
        juce::Image image;

        if (info != nullptr)
        {
            PngSource source { bytes, size, 0 };
            png_uint_32 width = 0, height = 0;
            int bitDepth = 0, colourType = 0;
            bool alpha = false;

            if (readPngHeader (png, info, source, width, height, bitDepth, colourType, alpha))
            {
                // The rows go straight into the image: blue, green, red (alpha), as JUCE's pixels
                // lie in memory here. Every pixel is written, so the image is not cleared first.
                auto decoded = PopulatedImage::create (alpha ? juce::Image::ARGB : juce::Image::RGB, (int) width, (int) height, false);
                decoded.getProperties()->set ("originalImageHadAlpha", decoded.hasAlphaChannel());

                if (decoded.hasAlphaChannel() == alpha)
                {
                    const juce::Image::BitmapData pixels (decoded, juce::Image::BitmapData::writeOnly);
                    std::vector<png_bytep> rows (height);

                    for (png_uint_32 y = 0; y < height; ++y)
                        rows[y] = pixels.getLinePointer ((int) y);

                    if (readPngRows (png, info, bitDepth, colourType, alpha, rows.data()))
                    {
                        if (alpha)
                            for (int y = 0; y < pixels.height; ++y)
                                for (auto* pixel = reinterpret_cast<juce::PixelARGB*> (rows[(size_t) y]), * end = pixel + pixels.width; pixel != end; ++pixel)
                                    pixel->premultiply();

                        image = decoded;
                    }
                }
            }
        }

        png_destroy_read_struct (&png, info != nullptr ? &info : nullptr, nullptr);
        return image;
       #else
        return canDecodeImage (data, size) ? juce::ImageFileFormat::loadFrom (data, size) : juce::Image();
       #endif
    }

    bool canCreateTypeface ([[maybe_unused]] const void* data, [[maybe_unused]] size_t size)
    {
        if (data == nullptr || size == 0)
            return false;

       #if TOVI_CHECK_WITH_FREETYPE
        if (size > static_cast<size_t> (std::numeric_limits<FT_Long>::max()))
            return false;

        // JUCE opens the face the same way and then selects the Unicode character map, falling
        // back to the face's first map without looking whether there is one.
        FT_Library library = nullptr;

        if (FT_Init_FreeType (&library) != 0)
            return false;

        FT_Face face = nullptr;
        bool usable = false;

        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), static_cast<FT_Long> (size), 0, &face) == 0)
        {
            usable = FT_Select_Charmap (face, FT_ENCODING_UNICODE) == 0 || face->num_charmaps > 0;
            FT_Done_Face (face);
        }

        FT_Done_FreeType (library);
        return usable;
       #else
        return true;
       #endif
    }
}
