#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <future>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

// Images and fonts of the editor, read by entry name from the asset archive "Assets.hba"
// (layout in editor/AssetArchiveFormat.h) that is installed once per machine in the folder
// "appdata" of the machine-wide product folder.
//
// Opening reads only the archive's index; an entry's bytes are read when asked for and kept in a
// cache until released. Every failure is soft: a missing, unreadable or malformed archive leaves
// the manager empty, and a missing or malformed entry reads as null with size 0, so the controls
// that need it fall back to their plain look.
//
// Everything that comes from the file is treated as untrusted: the index is read only when it fits
// in the file, and an entry is read only when its offset and size lie inside the file, so no
// allocation is ever larger than the archive itself and no read goes outside it.
//
// Used on the message thread only; no locks.
class HBAssetManager
{
public:
    // An entry's bytes as cached by the manager: `data`, owned by `owner`. (A typeface made from
    // font bytes shares the ownership, so it may outlive the manager.)
    struct AssetBlock
    {
        std::shared_ptr<char> owner;
        char* data = nullptr;
        int32_t size = 0;
    };

    static constexpr const char* makerFolderName = "Hollbrink";
    static constexpr const char* productFolderName = "Tovi";
    static constexpr const char* archiveRelativePath = "appdata/Assets.hba";

    // The full path of the installed archive below the machine-wide application-data folder
    // ("Hollbrink", "Tovi", "appdata", "Assets.hba"), or an empty string when any of these is
    // missing.
    static juce::String locateArchive();

    // The same rule below the given machine-wide application-data folder.
    static juce::String locateArchiveIn (const juce::File& machineApplicationSupport);

    // Opens the archive at `archivePath` (usually the result of locateArchive()) and reads its
    // index. An empty path, or a file that cannot be opened or is not a whole archive, gives an
    // empty manager.
    explicit HBAssetManager (const juce::String& archivePath);

    // The same, and starts decoding the PNG entries `imagesToDecodeAhead` at once, on a thread of
    // their own, while the caller goes on with other work: their bytes are read now, and
    // loadImage of one of them waits for its picture if it is not ready yet.
    HBAssetManager (const juce::String& archivePath, std::initializer_list<const char*> imagesToDecodeAhead);

    ~HBAssetManager();

    // The bytes of the entry `name` (a NUL-terminated byte string, compared exactly), with their
    // count in `size`; null and 0 when there is no such entry. The bytes stay valid until
    // releaseData (name) or the manager's destruction; asking again returns the same cached block
    // without reading the file.
    const void* getData (const char* name, int& size);

    // Frees the cached bytes of `name` (and forgets a typeface made from them; fonts on it keep
    // it). Nothing happens for a name that is not cached.
    void releaseData (const char* name);

    // The entry decoded into the image JUCE's image formats make of it (a PNG by
    // DecoderGuard::decodePng, a JPEG by JUCE), or a null image when the entry is missing, has 4
    // bytes or fewer, is not an image, or is one that DecoderGuard keeps from the decoders
    // (damaged or oversized). The bytes are released afterwards.
    //
    // Decoded pictures are kept for the life of the process, by their bytes: any manager that
    // reads the same bytes again (another editor, a later one) gets the same picture without
    // decoding it (a few megabytes for all of the editor's artwork). Pictures are shared, so
    // nobody may draw into one.
    juce::Image loadImage (const char* name);

    // A font (default height) on the typeface held by the entry; the default font when the entry
    // is missing or is not a font file. The bytes stay cached, and the typeface is made once:
    // later calls give fonts on the same typeface. It reads its glyphs from the cached bytes
    // itself (OutlineTypeface), so making it never has JUCE look through the machine's fonts.
    juce::Font loadFont (const char* name);

    const juce::String& getArchivePath() const noexcept  { return archivePath; }

    // True when an archive was opened and its index read.
    bool isOpen() const noexcept  { return index != nullptr; }

private:
    struct AheadDecode;

    void open();
    void close();
    bool findEntry (const char* name, size_t nameLength, int32_t& offset, int32_t& size) const;
    void decodeAhead (std::initializer_list<const char*> names);

    juce::String archivePath;
    std::unique_ptr<juce::FileInputStream> inputStream;
    juce::HeapBlock<unsigned char> index;     // the index (32 + 72 N bytes) as stored in the file
    int64_t entryCount = 0;
    int64_t fileLength = 0;                   // at opening; bounds every read and allocation
    juce::HashMap<juce::String, AssetBlock> cache;
    juce::HashMap<juce::String, juce::Typeface::Ptr> typefaces;
    std::vector<std::unique_ptr<AheadDecode>> ahead;   // by entry; each holds its bytes and its picture to come
    std::thread aheadThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HBAssetManager)
};
