#include "platform/OutlineTypeface.h"

#if JUCE_LINUX || JUCE_BSD

#include <ft2build.h>
#include FT_FREETYPE_H

#include <limits>
#include <mutex>

namespace
{
    // One FreeType library for every typeface of the process, while any lives. FreeType lets
    // different faces of one library be used on different threads at once, but wants the making
    // and the freeing of faces to happen one at a time: `lock` sees to that.
    struct SharedLibrary
    {
        ~SharedLibrary()  { FT_Done_FreeType (library); }

        FT_Library library = nullptr;
        std::mutex lock;

        static std::shared_ptr<SharedLibrary> get()
        {
            static std::mutex creation;
            static std::weak_ptr<SharedLibrary> current;
            const std::lock_guard<std::mutex> guard (creation);

            if (auto existing = current.lock())
                return existing;

            FT_Library library = nullptr;

            if (FT_Init_FreeType (&library) != 0)
                return nullptr;

            auto created = std::make_shared<SharedLibrary>();
            created->library = library;
            current = created;
            return created;
        }
    };
}

// The face a typeface reads from, the library it belongs to, and the font bytes a face in memory
// needs for as long as it lives (held by `bytes`, or by whoever made them to stay).
struct OutlineTypeface::Face
{
    ~Face()
    {
        if (face != nullptr)
        {
            const std::lock_guard<std::mutex> guard (library->lock);
            FT_Done_Face (face);
        }
    }

    // Opens the face through `open` (given the library); false when there is none, or when it has
    // no character map at all. The Unicode map is chosen where there is one, else the first.
    template <typename Open>
    bool open (Open&& openFace)
    {
        library = SharedLibrary::get();

        if (library == nullptr)
            return false;

        {
            const std::lock_guard<std::mutex> guard (library->lock);

            if (openFace (library->library, &face) != 0)
            {
                face = nullptr;
                return false;
            }
        }

        if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0)
        {
            if (face->num_charmaps <= 0)
                return false;

            FT_Set_Charmap (face, face->charmaps[0]);
        }

        // Every size below is relative to the face's height in font units.
        return face->ascender - face->descender != 0;
    }

    // A face on `size` bytes at `data`, which stay while `keep` is held.
    static std::unique_ptr<Face> inMemory (const void* data, size_t size, std::shared_ptr<const void> keep)
    {
        if (data == nullptr || size == 0 || size > (size_t) std::numeric_limits<FT_Long>::max())
            return {};

        auto result = std::make_unique<Face>();
        result->bytes = std::move (keep);

        const auto opened = result->open ([&] (FT_Library library, FT_Face* face)
        {
            return FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, face);
        });

        return opened ? std::move (result) : nullptr;
    }

    float unitsPerHeight() const noexcept  { return (float) (face->ascender - face->descender); }

    std::shared_ptr<SharedLibrary> library;
    FT_Face face = nullptr;
    std::shared_ptr<const void> bytes;
};

namespace
{
    // The outline of the glyph in the face's slot as a path, scaled by `scale` with y pointing
    // down. False for a cubic segment that does not end on a point on the curve.
    bool outlineToPath (const FT_Outline& outline, float scale, juce::Path& path)
    {
        const auto pointAt = [&] (int index) noexcept
        {
            return juce::Point<float> (scale * (float) outline.points[index].x, -scale * (float) outline.points[index].y);
        };

        const auto tagAt = [&] (int index) noexcept { return FT_CURVE_TAG (outline.tags[index]); };

        for (int contour = 0; contour < outline.n_contours; ++contour)
        {
            const int first = contour == 0 ? 0 : outline.contours[contour - 1] + 1;
            const int last = outline.contours[contour];

            for (int p = first; p <= last; ++p)
            {
                const auto point = pointAt (p);

                if (p == first)
                {
                    // A contour that starts off the curve starts at its last point, or halfway
                    // there when that one is off the curve too.
                    if (tagAt (p) == FT_Curve_Tag_Conic)
                    {
                        auto start = pointAt (last);

                        if (tagAt (last) != FT_Curve_Tag_On)
                            start = { (point.x + start.x) * 0.5f, (point.y + start.y) * 0.5f };

                        path.startNewSubPath (start);
                    }
                    else
                    {
                        path.startNewSubPath (point);
                    }
                }

                if (tagAt (p) == FT_Curve_Tag_On)
                {
                    if (p != first)
                        path.lineTo (point);
                }
                else if (tagAt (p) == FT_Curve_Tag_Conic)
                {
                    // Two control points in a row imply an on-curve point halfway between them.
                    const int next = p == last ? first : p + 1;
                    auto end = pointAt (next);

                    if (tagAt (next) == FT_Curve_Tag_Conic)
                        end = { (point.x + end.x) * 0.5f, (point.y + end.y) * 0.5f };
                    else
                        ++p;

                    path.quadraticTo (point, end);
                }
                else if (tagAt (p) == FT_Curve_Tag_Cubic)
                {
                    const int second = p + 1;
                    const int end = p == last - 1 ? first : p + 2;

                    if (p >= last || tagAt (second) != FT_Curve_Tag_Cubic || tagAt (end) != FT_Curve_Tag_On)
                        return false;

                    path.cubicTo (point, pointAt (second), pointAt (end));
                    p += 2;
                }
            }

            path.closeSubPath();
        }

        return true;
    }
}

OutlineTypeface::OutlineTypeface (std::unique_ptr<Face> f, const juce::String& typefaceName, const juce::String& typefaceStyle)
    : face (std::move (f))
{
    setCharacteristics (typefaceName, typefaceStyle, (float) face->face->ascender / face->unitsPerHeight(), L' ');
}

OutlineTypeface::~OutlineTypeface() = default;

juce::Typeface::Ptr OutlineTypeface::fromMemory (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;

    auto copy = std::make_shared<juce::MemoryBlock> (data, size);
    return onFace (Face::inMemory (copy->getData(), copy->getSize(), copy));
}

juce::Typeface::Ptr OutlineTypeface::fromSharedMemory (std::shared_ptr<const void> owner, const void* data, size_t size)
{
    return onFace (Face::inMemory (data, size, std::move (owner)));
}

juce::Typeface::Ptr OutlineTypeface::fromPermanentMemory (const void* data, size_t size)
{
    return onFace (Face::inMemory (data, size, {}));
}

juce::Typeface::Ptr OutlineTypeface::onFace (std::unique_ptr<Face> face)
{
    if (face == nullptr)
        return nullptr;

    const juce::String family (face->face->family_name), faceStyle (face->face->style_name);
    return new OutlineTypeface (std::move (face), family, faceStyle);
}

bool OutlineTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    auto* ft = face->face;
    const auto glyphIndex = FT_Get_Char_Index (ft, (FT_ULong) character);

    if (FT_Load_Glyph (ft, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
         || ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const auto height = face->unitsPerHeight();
    juce::Path outline;

    if (! outlineToPath (ft->glyph->outline, 1.0f / height, outline))
        return false;

    addGlyph (character, outline, (float) ft->glyph->metrics.horiAdvance * (1.0f / height));

    // The face's kerning of this character before every other one it maps ('kern' table only).
    if ((ft->face_flags & FT_FACE_FLAG_KERNING) != 0)
    {
        FT_UInt rightGlyph = 0;

        for (auto right = FT_Get_First_Char (ft, &rightGlyph); rightGlyph != 0; right = FT_Get_Next_Char (ft, right, &rightGlyph))
        {
            FT_Vector kerning {};

            if (FT_Get_Kerning (ft, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, (juce::juce_wchar) right, (float) kerning.x / height);
        }
    }

    return true;
}

#else

// Elsewhere JUCE asks the system's font framework, which has no such cost: its own typefaces.
struct OutlineTypeface::Face {};

OutlineTypeface::~OutlineTypeface() = default;
bool OutlineTypeface::loadGlyphIfPossible (juce::juce_wchar)  { return false; }

juce::Typeface::Ptr OutlineTypeface::fromMemory (const void* data, size_t size)
{
    return data != nullptr && size > 0 ? juce::Typeface::createSystemTypefaceFor (data, size) : nullptr;
}

juce::Typeface::Ptr OutlineTypeface::fromSharedMemory (std::shared_ptr<const void>, const void* data, size_t size)
{
    return fromMemory (data, size);
}

juce::Typeface::Ptr OutlineTypeface::fromPermanentMemory (const void* data, size_t size)
{
    return fromMemory (data, size);
}

#endif
