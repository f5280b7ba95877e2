#include "platform/DefaultTypeface.h"

#include "platform/OutlineTypeface.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fontconfig/fontconfig.h>
 #include <ft2build.h>
 #include FT_FREETYPE_H

 #include <dirent.h>
 #include <sys/stat.h>

 #include <algorithm>
 #include <iterator>
 #include <map>
 #include <memory>
 #include <mutex>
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
        bool readFromItsOwnFile = true;   // false: known as a copy of a face read from another file

        // JUCE's order of faces within a family (juce::String's and, on Linux, juce::File's
        // operator< are both compare()).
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
    // index, every family and style name it lists, and its whole description but the file's path
    // (two faces that agree on that are the same face in two files).
    struct CachedFace
    {
        juce::String path;
        int index = 0;
        juce::StringArray families, styles;
        PatternKey key;
        bool read = false;

        // The best place in JUCE's order of styles the face can have: the name JUCE reads from it
        // is one of those the cache lists.
        int bestStyleRank() const
        {
            int rank = styleRank ({});
            for (const auto& style : styles)
                rank = std::min (rank, styleRank (style));
            return rank;
        }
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
                                (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0, true };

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
        bool describe (const juce::String& folder, std::map<juce::String, std::vector<CachedFace>>& byFileName) const
        {
            if (config == nullptr)
                return false;

            auto* cache = FcDirCacheLoad ((const FcChar8*) folder.toRawUTF8(), config, nullptr);

            if (cache == nullptr)
                return false;

            if (auto* set = FcCacheCopySet (cache))
            {
                for (int i = 0; i < set->nfont; ++i)
                    describeFace (set->fonts[i], byFileName);

                FcFontSetDestroy (set);
            }

            FcDirCacheUnload (cache);
            return true;
        }

    private:
        static juce::StringArray strings (FcPattern* pattern, const char* object)
        {
            juce::StringArray values;
            FcChar8* value = nullptr;

            for (int n = 0; FcPatternGetString (pattern, object, n, &value) == FcResultMatch; ++n)
                values.add (juce::String::fromUTF8 ((const char*) value));

            return values;
        }

        static void describeFace (FcPattern* pattern, std::map<juce::String, std::vector<CachedFace>>& byFileName)
        {
            FcChar8* file = nullptr;
            int index = 0;

            if (FcPatternGetString (pattern, FC_FILE, 0, &file) != FcResultMatch
                 || FcPatternGetInteger (pattern, FC_INDEX, 0, &index) != FcResultMatch)
                return;

            auto& faces = byFileName[juce::String::fromUTF8 ((const char*) file).fromLastOccurrenceOf ("/", false, false)];

            // A named instance of a variable font is no face of its own to JUCE.
            if ((index >> 16) != 0)
                return;

            CachedFace face { {}, index, strings (pattern, FC_FAMILY), {}, {}, false };

            if (! mayBePreferred (face.families))
                return;

            face.styles = strings (pattern, FC_STYLE);

            if (auto* key = FcPatternDuplicate (pattern))
            {
                FcPatternDel (key, FC_FILE);
                face.key = PatternKey (key, FcPatternDestroy);
                faces.push_back (face);
            }
        }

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
    // links included, paths spelt as JUCE spells them) and takes every font file from the cache
    // where it can. Only links and entries of unknown type cost a stat. False for a folder tree
    // too deep to be real (a loop of links).
    bool takeInventory (const juce::String& folder, int depth, const FontCache& cache, FaceReader& reader, FontInventory& inventory)
    {
        if (depth > deepestFolder)
            return false;

        std::unique_ptr<DIR, int (*) (DIR*)> listing (opendir (folder.toRawUTF8()), closedir);

        if (listing == nullptr)
            return true;

        std::vector<juce::String> fontFiles, folders;

        while (const auto* entry = readdir (listing.get()))
        {
            const juce::String name (juce::CharPointer_UTF8 (entry->d_name));

            if (name == "." || name == "..")
                continue;

            const auto path = (folder.endsWithChar ('/') ? folder : folder + "/") + name;
            auto isFolder = entry->d_type == DT_DIR;

            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            {
                struct stat info {};
                isFolder = stat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
            }

            if (isFolder)
                folders.push_back (path);
            else if (juce::File::createFileWithoutCheckingPath (path).hasFileExtension (fontFileExtensions))
                fontFiles.push_back (path);
        }

        listing.reset();

        if (! fontFiles.empty())
        {
            std::map<juce::String, std::vector<CachedFace>> described;
            const auto hasCache = cache.describe (folder, described);

            for (const auto& path : fontFiles)
            {
                const auto found = hasCache ? described.find (path.fromLastOccurrenceOf ("/", false, false)) : described.end();

                if (found == described.end())
                {
                    reader.readAll (path, inventory.read);
                    continue;
                }

                for (auto face : found->second)
                {
                    face.path = path;
                    inventory.cached.push_back (face);
                }
            }
        }

        for (const auto& subfolder : folders)
            if (! takeInventory (subfolder, depth + 1, cache, reader, inventory))
                return false;

        return true;
    }

    // Reads a cached face, so that its names are known as JUCE knows them. A face the cache
    // describes exactly like one read before (a copy of the same font) is taken to be that face.
    class CachedFaceReader
    {
    public:
        CachedFaceReader (FontInventory& i, FaceReader& r) : inventory (i), reader (r) {}

        // The face as JUCE knows it (also added to the inventory's read faces), if it does.
        std::optional<Face> read (CachedFace& cached)
        {
            cached.read = true;
            std::optional<Face> face;

            const auto same = std::find_if (done.begin(), done.end(), [&] (const Done& d)
                                            { return FcPatternEqual (d.key.get(), cached.key.get()) != FcFalse; });

            if (same != done.end())
            {
                face = same->face;

                if (face.has_value())
                {
                    face->path = cached.path;
                    face->index = cached.index;
                    face->readFromItsOwnFile = false;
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

            return face;
        }

    private:
        struct Done { PatternKey key; std::optional<Face> face; };

        FontInventory& inventory;
        FaceReader& reader;
        std::vector<Done> done;
    };

    // The first preferred family that some face has, in any case. The name JUCE reads from a face
    // is one of the names the cache lists for it, so only faces listed under a preferred family
    // can have it, and those are read only until one has it.
    juce::String findPreferredFamily (FontInventory& inventory, CachedFaceReader& cachedReader)
    {
        for (const auto* preferred : preferredFamilies)
        {
            const auto hasIt = [&] (const Face& face) { return face.family.equalsIgnoreCase (preferred); };

            if (std::any_of (inventory.read.begin(), inventory.read.end(), hasIt))
                return preferred;

            for (auto& cached : inventory.cached)
            {
                if (cached.read || ! cached.families.contains (preferred, true))
                    continue;

                if (const auto face = cachedReader.read (cached); face.has_value() && hasIt (*face))
                    return preferred;
            }
        }

        return {};
    }

    // The first face of `family` in JUCE's order, which is the face JUCE makes its default
    // typeface from (its first style is "Regular" when the family has one, and that face comes
    // first among the faces of that style). Cached faces are read in order of the best style they
    // can have, and only while they can still come before the best one known.
    std::optional<Face> firstFaceOf (const juce::String& family, FontInventory& inventory, CachedFaceReader& cachedReader)
    {
        std::optional<Face> first;

        const auto consider = [&] (const Face& face)
        {
            if (face.family == family && (! first.has_value() || face.order() < first->order()))
                first = face;
        };

        for (const auto& face : inventory.read)
            consider (face);

        std::vector<CachedFace*> pending;
        for (auto& cached : inventory.cached)
            if (! cached.read && cached.families.contains (family, true))
                pending.push_back (&cached);

        std::stable_sort (pending.begin(), pending.end(), [] (const CachedFace* a, const CachedFace* b)
                          { return a->bestStyleRank() < b->bestStyleRank(); });

        for (auto* cached : pending)
        {
            if (first.has_value() && cached->bestStyleRank() > styleRank (first->style))
                break;

            if (const auto face = cachedReader.read (*cached))
                consider (*face);
        }

        return first;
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
            if (! takeInventory (folder.getFullPathName(), 0, cache, reader, inventory))
                return {};

        CachedFaceReader cachedReader (inventory, reader);
        const auto family = findPreferredFamily (inventory, cachedReader);

        if (family.isEmpty())
            return {};

        const auto face = firstFaceOf (family, inventory, cachedReader);

        if (! face.has_value())
            return {};

        // A face known only as a copy of another is read to make sure.
        if (! face->readFromItsOwnFile)
        {
            int count = 0;
            const auto check = reader.read (face->path, face->index, count);

            if (! check.has_value() || check->family != face->family || check->style != face->style)
                return {};
        }

        return DefaultTypeface::Location { juce::File (face->path), face->index, family, face->style };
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

#if JUCE_LINUX || JUCE_BSD
namespace
{
    // The located typeface, made once and kept until JUCE shuts down (with the glyphs it has
    // loaded, which JUCE counts as its own objects). Made on whichever thread asks first; a
    // second thread asking meanwhile waits for it.
    class LocatedTypeface : private juce::DeletedAtShutdown
    {
    public:
        static juce::Typeface::Ptr get()
        {
            const std::lock_guard<std::mutex> guard (lock());

            if (current == nullptr)
                current = new LocatedTypeface();

            return current->typeface;
        }

        ~LocatedTypeface() override
        {
            const std::lock_guard<std::mutex> guard (lock());
            current = nullptr;
        }

    private:
        LocatedTypeface()
        {
            if (const auto location = DefaultTypeface::locateSansSerif())
                typeface = OutlineTypeface::fromFile (location->file, location->faceIndex, location->name, location->style);
        }

        static std::mutex& lock()
        {
            static std::mutex m;
            return m;
        }

        static inline LocatedTypeface* current = nullptr;
        juce::Typeface::Ptr typeface;
    };
}
#endif

juce::Font DefaultTypeface::sansSerif()
{
   #if JUCE_LINUX || JUCE_BSD
    if (auto typeface = LocatedTypeface::get())
        return juce::Font (typeface);
   #endif

    return {};
}

DefaultTypeface::LocateAhead::LocateAhead()
{
   #if JUCE_LINUX || JUCE_BSD
    thread = std::thread ([] { LocatedTypeface::get(); });
   #endif
}

DefaultTypeface::LocateAhead::~LocateAhead()
{
    if (thread.joinable())
        thread.join();
}
