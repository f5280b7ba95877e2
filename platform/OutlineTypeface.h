#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// A typeface that reads its glyph outlines from a FreeType face of its own, on font bytes held in
// memory.
//
// JUCE's typefaces on Linux go through its list of the system's fonts, and that list is built the
// first time any typeface is made, from memory or not, by opening every font file below every
// font folder of the machine (a tenth of a second with a few dozen files, far more on a desktop
// with thousands). This typeface never touches that list, so a window whose fonts all come from
// here opens without that cost.
//
// Its glyphs are those JUCE's own FreeType typeface makes from the same face: the unhinted
// outline in font units scaled by 1 / (ascender - descender), y pointing down, conic segments as
// quadratics with their implied on-curve points, the advance and the 'kern' table's pairs in the
// same units, and the same ascent. Text drawn with it therefore has the same pixels. Glyphs are
// loaded on first use (a character the face has no glyph for gets the face's missing-glyph
// outline, as with JUCE's typeface).
//
// All typefaces share one FreeType library (made when the first is, freed with the last).
//
// Off Linux, they are JUCE's own typefaces on the same bytes.
//
// Like every JUCE typeface, one instance is not made to be used from several threads at once.
class OutlineTypeface : public juce::CustomTypeface
{
public:
    // A typeface on a copy of `size` font bytes: the first face, named and styled as the face
    // itself says. Null when FreeType cannot open the bytes as a face with a character map.
    static juce::Typeface::Ptr fromMemory (const void* data, size_t size);

    // The same on the bytes themselves, which stay as long as the typeface holds `owner`.
    static juce::Typeface::Ptr fromSharedMemory (std::shared_ptr<const void> owner, const void* data, size_t size);

    // The same on bytes that stay for as long as the program runs (compiled into it).
    static juce::Typeface::Ptr fromPermanentMemory (const void* data, size_t size);

    ~OutlineTypeface() override;

    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Face;

    static juce::Typeface::Ptr onFace (std::unique_ptr<Face>);

    OutlineTypeface (std::unique_ptr<Face>, const juce::String& typefaceName, const juce::String& typefaceStyle);

    std::unique_ptr<Face> face;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OutlineTypeface)
};
