#include "platform/DefaultTypeface.h"

#include "platform/OutlineTypeface.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fontconfig/fontconfig.h>
 #include <ft2build.h>
 #include FT_FREETYPE_H

 #include <algorithm>
 #include <iterator>
 #include <map>
 #include <memory>
 #include <tuple>
 #include <vector>
#endif

#if JUCE_LINUX || JUCE_BSD
namespace
{
    // JUCE's rules for its default sans-serif typeface (juce_linux_Fonts.cpp, juce_freetype_Fonts.cpp
    // of JUCE 7), restated: the families it prefers, in order; what makes a family sans-serif;
    // the files it reads; the order of its faces.
    constexpr const char* preferredFamilies[] = { "Verdana", "Bitstream Vera Sans", "Luxi Sans", "Liberation Sans", "DejaVu Sans" };
    constexpr const char* fontFileExtensions = "ttf;pfb;pcf;otf";
    constexpr const char* requestedStyle = "Regular";

    bool isSansSerifFamily (const juce::String& family)
    {
        for (const auto* word : { "Sans", "Verdana", "Arial", "Ubuntu" })
            if (family.containsIgnoreCase (word))
                return true;

        return false;
    }

    // Regular styles sort before the others.
    int styleRank (const juce::String& style)
    {
        if (style == "Regular")                 return 0;
        if (style == "Roman")                   return 1;
        if (style == "Book")                    return 2;
        if (style.containsIgnoreCase ("Bold"))  return 3;
        if (style.containsIgnoreCase ("Italic")) return 4;
        return 5;
    }

    // The system's fonts.conf, from the first place JUCE looks that holds one.
    std::unique_ptr<juce::XmlElement> systemFontsConf()
    {
        for (const auto* path : { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf",
                                  "/usr/local/etc/fonts/fonts.conf", "/usr/share/defaults/fonts/fonts.conf" })
            if (auto xml = juce::parseXML (juce::File (path)))
                return xml;

        return {};
    }

    // The folders JUCE reads fonts from: $JUCE_FONT_PATH, else the <dir> entries of fonts.conf.
    juce::Array<juce::File> juceFontFolders (const juce::XmlElement* fontsConf)
    {
        juce::StringArray paths;
        paths.addTokens (juce::SystemStats::getEnvironmentVariable ("JUCE_FONT_PATH", {}), ";,", "");
        paths.removeEmptyStrings (true);

        if (paths.isEmpty() && fontsConf != nullptr)
        {
            for (auto* entry : fontsConf->getChildWithTagNameIterator ("dir"))
            {
                auto path = entry->getAllSubText().trim();

                if (path.isEmpty())
                    continue;

                if (entry->getStringAttribute ("prefix") == "xdg")
                {
                    auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

                    if (dataHome.trimStart().isEmpty())
                        dataHome = "~/.local/share";

                    path = juce::File (dataHome).getChildFile (path).getFullPathName();
                }

                paths.add (path);
            }
        }

        if (paths.isEmpty())
            paths.add ("/usr/X11R6/lib/X11/fonts");

        paths.removeDuplicates (false);

        juce::Array<juce::File> folders;
        for (const auto& path : paths)
            folders.add (juce::File::getCurrentWorkingDirectory().getChildFile (path));

        return folders;
    }

    // One face as JUCE knows it after opening it.
    struct Face
    {
        juce::String path;
        int index = 0;
        juce::String family, style;
        bool monospaced = false;

        auto order() const
        {
            return std::make_tuple (styleRank (style), style, isSansSerifFamily (family), monospaced, index, path);
        }
    };

    bool mayBePreferred (const juce::StringArray& families)
    {
        for (const auto* preferred : preferredFamilies)
            if (families.contains (preferred, true))
                return true;

        return false;
    }

    using PatternKey = std::shared_ptr<FcPattern>;

    // What the font cache says of a face that may belong to a preferred family: its file and
    // index, every family name it lists, and its whole description but the file's path (two
    // faces that agree on that are the same face in two files).
    struct CachedFace
    {
        juce::String path;
        int index = 0;
        juce::StringArray families;
        PatternKey key;
        bool read = false;
    };

    // Opens faces the way JUCE does; it knows only the scalable ones.
    class FaceReader
    {
    public:
        FaceReader()   { if (FT_Init_FreeType (&library) != 0) library = nullptr; }
        ~FaceReader()  { if (library != nullptr) FT_Done_FreeType (library); }

        bool isReady() const noexcept  { return library != nullptr; }

        // Face `index` of the file, if JUCE would know it; `count` gets the file's face count.
        std::optional<Face> read (const juce::String& path, int index, int& count)
        {
            FT_Face face = nullptr;
            count = 0;

            if (FT_New_Face (library, path.toRawUTF8(), index, &face) != 0)
                return {};

            count = (int) face->num_faces;
            std::optional<Face> result;

            if ((face->face_flags & FT_FACE_FLAG_SCALABLE) != 0)
                result = Face { path, index, juce::String (face->family_name), juce::String (face->style_name),
                                (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0 };

            FT_Done_Face (face);
            return result;
        }

        // Every face of the file, as JUCE's scan reads them.
        void readAll (const juce::String& path, std::vector<Face>& faces)
        {
            int count = 0;

            for (int index = 0; index == 0 || index < count; ++index)
            {
                int faceCount = 0;

                if (auto face = read (path, index, faceCount))
                    faces.push_back (*face);

                if (index == 0)
                    count = faceCount;
            }
        }

    private:
        FT_Library library = nullptr;

        JUCE_DECLARE_NON_COPYABLE (FaceReader)
    };

    // fontconfig's caches of font folders, read through a configuration of this locator's own that
    // holds only the system's cache folders: the process's fontconfig set-up is never loaded or
    // changed, and nothing is scanned or written.
    class FontCache
    {
    public:
        explicit FontCache (const juce::XmlElement* fontsConf)
        {
            juce::String xml ("<?xml version=\"1.0\"?><fontconfig>");

            if (fontsConf != nullptr)
                for (auto* entry : fontsConf->getChildWithTagNameIterator ("cachedir"))
                    xml << entry->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine());

            xml << "</fontconfig>";
            config = FcConfigCreate();

            if (config != nullptr && ! FcConfigParseAndLoadFromMemory (config, (const FcChar8*) xml.toRawUTF8(), FcFalse))
            {
                FcConfigDestroy (config);
                config = nullptr;
            }
        }

        ~FontCache()
        {
            if (config != nullptr)
                FcConfigDestroy (config);
        }

        // The folder's own font files as the cache describes them: for each file name, the faces
        // that may belong to a preferred family (none for the others). False when the cache holds
        // no valid entry for the folder.
        bool describe (const juce::File& folder, std::map<juce::String, std::vector<CachedFace>>& byFileName) const
        {
            if (config == nullptr)
                return false;

            auto* cache = FcDirCacheLoad ((const FcChar8*) folder.getFullPathName().toRawUTF8(), config, nullptr);

            if (cache == nullptr)
                return false;

            if (auto* set = FcCacheCopySet (cache))
            {
                for (int i = 0; i < set->nfont; ++i)
                {
                    auto* pattern = set->fonts[i];
                    FcChar8* file = nullptr;
                    int index = 0;

                    if (FcPatternGetString (pattern, FC_FILE, 0, &file) != FcResultMatch
                         || FcPatternGetInteger (pattern, FC_INDEX, 0, &index) != FcResultMatch)
                        continue;

                    const auto fileName = juce::String::fromUTF8 ((const char*) file).fromLastOccurrenceOf ("/", false, false);
                    auto& faces = byFileName[fileName];

                    // A named instance of a variable font is no face of its own to JUCE.
                    if ((index >> 16) != 0)
                        continue;

                    CachedFace face { {}, index, {}, {}, false };
                    FcChar8* family = nullptr;

                    for (int n = 0; FcPatternGetString (pattern, FC_FAMILY, n, &family) == FcResultMatch; ++n)
                        face.families.add (juce::String::fromUTF8 ((const char*) family));

                    if (! mayBePreferred (face.families))
                        continue;

                    if (auto* key = FcPatternDuplicate (pattern))
                    {
                        FcPatternDel (key, FC_FILE);
                        face.key = PatternKey (key, FcPatternDestroy);
                        faces.push_back (face);
                    }
                }

                FcFontSetDestroy (set);
            }

            FcDirCacheUnload (cache);
            return true;
        }

    private:
        FcConfig* config = nullptr;

        JUCE_DECLARE_NON_COPYABLE (FontCache)
    };

    // What JUCE would learn below its font folders, as far as its choice needs it: the faces of
    // files the cache does not describe (read now), and the cache's account of the faces that
    // may belong to a preferred family.
    struct FontInventory
    {
        std::vector<Face> read;
        std::vector<CachedFace> cached;
    };

    constexpr int deepestFolder = 32;

    // Walks a folder as JUCE's recursive directory iteration does (hidden entries and symbolic
    // links included) and takes every font file from the cache where it can. False for a folder
    // tree too deep to be real (a loop of links).
    bool takeInventory (const juce::File& folder, int depth, const FontCache& cache, FaceReader& reader, FontInventory& inventory)
    {
        if (depth > deepestFolder)
            return false;

        std::map<juce::String, std::vector<CachedFace>> described;
        const auto hasCache = cache.describe (folder, described);

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();

            if (entry.isDirectory())
            {
                if (! takeInventory (file, depth + 1, cache, reader, inventory))
                    return false;

                continue;
            }

            if (! file.hasFileExtension (fontFileExtensions))
                continue;

            const auto found = hasCache ? described.find (file.getFileName()) : described.end();

            if (found == described.end())
            {
                reader.readAll (file.getFullPathName(), inventory.read);
                continue;
            }

            for (auto face : found->second)
            {
                face.path = file.getFullPathName();
                inventory.cached.push_back (face);
            }
        }

        return true;
    }

    // Reads the cached faces listed under `family`, so that their names are known as JUCE knows
    // them. A face the cache describes exactly like one read before (a copy of the same font) is
    // taken to be that face.
    void readCachedFacesOf (const char* family, FontInventory& inventory, FaceReader& reader)
    {
        struct Read { PatternKey key; std::optional<Face> face; };
        std::vector<Read> done;

        for (auto& cached : inventory.cached)
        {
            if (cached.read || ! cached.families.contains (family, true))
                continue;

            cached.read = true;
            std::optional<Face> face;

            const auto same = std::find_if (done.begin(), done.end(), [&] (const Read& r)
                                            { return FcPatternEqual (r.key.get(), cached.key.get()) != FcFalse; });

            if (same != done.end())
            {
                face = same->face;

                if (face.has_value())
                {
                    face->path = cached.path;
                    face->index = cached.index;
                }
            }
            else
            {
                int count = 0;
                face = reader.read (cached.path, cached.index, count);
                done.push_back ({ cached.key, face });
            }

            if (face.has_value())
                inventory.read.push_back (*face);
        }
    }

    std::optional<DefaultTypeface::Location> locate()
    {
        const auto fontsConf = systemFontsConf();
        const FontCache cache (fontsConf.get());
        FaceReader reader;

        if (! reader.isReady())
            return {};

        FontInventory inventory;

        for (const auto& folder : juceFontFolders (fontsConf.get()))
            if (folder.isDirectory() && ! takeInventory (folder, 0, cache, reader, inventory))
                return {};

        // The first preferred family that some face has, in any case. The name JUCE reads from a
        // face is one of the names the cache lists for it, so only faces listed under a preferred
        // family can have it.
        juce::String family;

        for (const auto* preferred : preferredFamilies)
        {
            readCachedFacesOf (preferred, inventory, reader);

            if (std::any_of (inventory.read.begin(), inventory.read.end(), [&] (const Face& f) { return f.family.equalsIgnoreCase (preferred); }))
            {
                family = preferred;
                break;
            }
        }

        if (family.isEmpty())
            return {};

        // The family's faces in JUCE's order, and of them the one JUCE takes for a plain font.
        std::vector<Face> candidates;
        std::copy_if (inventory.read.begin(), inventory.read.end(), std::back_inserter (candidates),
                      [&] (const Face& f) { return f.family == family; });

        // (juce::String's operator< is its compare(), and so is juce::File's on Linux.)
        std::sort (candidates.begin(), candidates.end(), [] (const Face& a, const Face& b) { return a.order() < b.order(); });

        if (candidates.empty())
            return {};

        juce::StringArray styles;
        for (const auto& face : candidates)
            styles.addIfNotAlreadyThere (face.style);

        const auto style = styles.contains (requestedStyle) ? juce::String (requestedStyle) : styles[0];

        const auto chosen = std::find_if (candidates.begin(), candidates.end(), [&] (const Face& f) { return f.style.equalsIgnoreCase (style); });

        if (chosen == candidates.end())
            return {};

        // The chosen face may be known only as a copy of another: it is read to make sure.
        int count = 0;
        const auto check = reader.read (chosen->path, chosen->index, count);

        if (! check.has_value() || check->family != chosen->family || check->style != chosen->style)
            return {};

        return DefaultTypeface::Location { juce::File (chosen->path), chosen->index, family, style };
    }
}
#endif

std::optional<DefaultTypeface::Location> DefaultTypeface::locateSansSerif()
{
   #if JUCE_LINUX || JUCE_BSD
    return locate();
   #else
    return {};
   #endif
}

juce::Font DefaultTypeface::sansSerif()
{
   #if JUCE_LINUX || JUCE_BSD
    static const juce::Typeface::Ptr typeface = []
    {
        const auto location = locateSansSerif();
        return location.has_value() ? OutlineTypeface::fromFile (location->file, location->faceIndex, location->name, location->style)
                                    : nullptr;
    }();

    if (typeface != nullptr)
        return juce::Font (typeface);
   #endif

    return {};
}
