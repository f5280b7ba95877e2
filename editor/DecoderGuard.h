#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Decides whether bytes from outside the program may be handed to JUCE's image decoders and to
// juce::Typeface::createSystemTypefaceFor.
//
// On Linux, JUCE 7.0.5 does not survive bad data there:
//  - with the system's libpng and libjpeg (the Debian build of JUCE), the PNG reader's error
//    handler jumps into a stack frame that has already returned, and the JPEG reader's error
//    handler returns to a library that expects it never to: a damaged or cut-short image crashes
//    the process;
//  - JUCE's own GIF reader trusts the file's code sizes and table links and writes past its
//    arrays on crafted data;
//  - a typeface made from bytes that FreeType cannot open is used without a check (a null face).
//
// So the bytes are first taken through the same steps with the same libraries, with sound error
// handling: only what passes is given to JUCE. GIF data is never decoded on these builds. Images
// larger than the limits below are refused too, so that a damaged header cannot make a decoder
// allocate gigabytes. On macOS JUCE uses the system's image and font frameworks, which handle
// damaged data themselves, and nothing is refused.
namespace DecoderGuard
{
    constexpr int maxImageSide = 8192;
    constexpr int maxImagePixels = 4096 * 4096;

    // True when juce::ImageFileFormat::loadFrom (data, size) can be called safely: the bytes are
    // an image of a format JUCE recognises, within the size limits, that decodes without error.
    bool canDecodeImage (const void* data, size_t size);

    // PNG bytes decoded with the same library and transformations as JUCE's PNG reader, into the
    // same image JUCE's reader makes of them (format, size, premultiplied pixels), in one pass and
    // with sound error handling: a null image for anything that is not a whole, undamaged PNG
    // within the limits above. (canDecodeImage followed by JUCE's reader decodes twice, and
    // JUCE's reader also goes through a copy of the whole image.)
    juce::Image decodePng (const void* data, size_t size);

    // True when juce::Typeface::createSystemTypefaceFor (data, size) can be called safely: the
    // font library opens the bytes as a font face with a character map.
    bool canCreateTypeface (const void* data, size_t size);
}
