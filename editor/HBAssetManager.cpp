#include "editor/HBAssetManager.h"

#include "editor/AssetArchiveFormat.h"
#include "editor/DecoderGuard.h"
#include "platform/OutlineTypeface.h"
#include "platform/PlatformFolders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

namespace
{
    // The POSIX existence test used while locating the archive: anything at the path counts.
    bool existsAt (const juce::File& file)
    {
        const auto& path = file.getFullPathName();
        return path.isNotEmpty() && ::access (path.toRawUTF8(), F_OK) == 0;
    }

    // The length of a name, counted up to the size of a name field: anything that long is in no
    // archive, and the name is never read further.
    size_t nameLengthOf (const char* name)
    {
        return ::strnlen (name, static_cast<size_t> (AssetArchiveFormat::nameFieldSize));
    }

    // The cache key of a name: one character per byte. For the ASCII names of real archives this is
    // the name itself; for other bytes it still gives distinct keys for distinct names, where
    // decoding as UTF-8 would merge malformed sequences.
    juce::String keyFor (const char* name, size_t length)
    {
        juce::juce_wchar characters[AssetArchiveFormat::nameFieldSize + 1] {};

        for (size_t i = 0; i < length; ++i)
            characters[i] = static_cast<juce::juce_wchar> (static_cast<unsigned char> (name[i]));

        return juce::String (juce::CharPointer_UTF32 (characters));
    }

    // The eight bytes every PNG file starts with.
    bool isPng (const void* data, int size)
    {
        static constexpr unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
        return size >= 8 && std::memcmp (data, signature, sizeof (signature)) == 0;
    }

    // Every picture decoded in this process, by its bytes (their 64-bit FNV-1a hash and their
    // count), until JUCE shuts down. Used on the message thread only; the lock is only a guard.
    class DecodedArtwork : private juce::DeletedAtShutdown
    {
    public:
        ~DecodedArtwork() override  { clearSingletonInstance(); }

        static juce::Image find (const void* data, int size)
        {
            auto& self = *getInstance();
            const std::lock_guard<std::mutex> guard (self.lock);
            const auto found = self.pictures.find (keyOf (data, size));
            return found != self.pictures.end() ? found->second : juce::Image();
        }

        static void remember (const void* data, int size, const juce::Image& picture)
        {
            const auto key = keyOf (data, size);
            auto& self = *getInstance();
            const std::lock_guard<std::mutex> guard (self.lock);
            self.pictures[key] = picture;
        }

        JUCE_DECLARE_SINGLETON (DecodedArtwork, false)

    private:
        using Key = std::pair<uint64_t, int>;

        static Key keyOf (const void* data, int size)
        {
            uint64_t hash = 14695981039346656037ull;
            const auto* bytes = static_cast<const unsigned char*> (data);

            for (int i = 0; i < size; ++i)
                hash = (hash ^ bytes[i]) * 1099511628211ull;

            return { hash, size };
        }

        std::mutex lock;
        std::map<Key, juce::Image> pictures;
    };

    JUCE_IMPLEMENT_SINGLETON (DecodedArtwork)

    // Reads up to `count` bytes, as many as the stream delivers; returns how many arrived.
    int64_t readUpTo (juce::InputStream& stream, void* destination, int64_t count)
    {
        auto* bytes = static_cast<char*> (destination);
        int64_t done = 0;

        while (done < count)
        {
            const auto chunk = static_cast<int> (juce::jmin<int64_t> (count - done, INT_MAX));
            const auto got = stream.read (bytes + done, chunk);

            if (got <= 0)
                break;

            done += got;
        }

        return done;
    }
}

juce::String HBAssetManager::locateArchive()
{
    return locateArchiveIn (PlatformFolders::machineApplicationSupport (makerFolderName));
}

juce::String HBAssetManager::locateArchiveIn (const juce::File& machineApplicationSupport)
{
    if (machineApplicationSupport.getFullPathName().isEmpty())
        return {};

    auto location = machineApplicationSupport.getChildFile (makerFolderName).getChildFile (productFolderName);

    if (! existsAt (location))
        return {};

    for (const auto& component : juce::StringArray::fromTokens (archiveRelativePath, "/", ""))
    {
        location = location.getChildFile (component);

        if (! existsAt (location))
            return {};
    }

    return location.getFullPathName();
}

// An entry being decoded ahead: its name (cache key), bytes, and the picture to come.
struct HBAssetManager::AheadDecode
{
    juce::String key;
    std::shared_ptr<char> bytes;
    int32_t size = 0;
    std::promise<juce::Image> promise;
    std::future<juce::Image> picture = promise.get_future();
};

HBAssetManager::HBAssetManager (const juce::String& path)
    : archivePath (path)
{
    open();
}

HBAssetManager::HBAssetManager (const juce::String& path, std::initializer_list<const char*> imagesToDecodeAhead)
    : archivePath (path)
{
    open();
    decodeAhead (imagesToDecodeAhead);
}

HBAssetManager::~HBAssetManager()
{
    if (aheadThread.joinable())
        aheadThread.join();

    ahead.clear();
    typefaces.clear();
    index.free();
    inputStream.reset();
    cache.clear();
}

void HBAssetManager::open()
{
    namespace Format = AssetArchiveFormat;

    if (archivePath.isEmpty() || ! juce::File::isAbsolutePath (archivePath))
        return;

    const juce::File file (archivePath);

    if (! file.existsAsFile())
        return;

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->failedToOpen())
        return;

    const auto length = stream->getTotalLength();
    unsigned char header[Format::entryCountPosition + Format::fieldSize];

    if (readUpTo (*stream, header, sizeof (header)) != static_cast<int64_t> (sizeof (header))
         || Format::readUInt32 (header) != Format::magic)
        return;

    const auto count = static_cast<int64_t> (Format::readUInt32 (header + Format::entryCountPosition));
    const auto size = Format::indexSize (count);

    // The count comes from the file: an index that cannot fit in the file means a damaged count,
    // refused before anything is allocated for it. A file shorter than its header ends here too.
    if (size > length || size > INT_MAX)
        return;

    juce::HeapBlock<unsigned char> block (static_cast<size_t> (size));

    if (! stream->setPosition (0) || readUpTo (*stream, block.get(), size) != size)
        return;

    inputStream = std::move (stream);
    index.swapWith (block);
    entryCount = count;
    fileLength = length;
}

bool HBAssetManager::findEntry (const char* name, size_t nameLength, int32_t& offset, int32_t& size) const
{
    namespace Format = AssetArchiveFormat;

    for (int64_t entry = 0; entry < entryCount; ++entry)
    {
        // An entry name is the bytes of its field up to a NUL; a field without one holds 64 bytes,
        // which no requested name (at most 63 bytes) can equal. Only bytes inside the field are
        // compared: nameLength < nameFieldSize.
        const auto* field = index.get() + Format::namePosition (entry);

        if (std::memcmp (field, name, nameLength) == 0 && field[nameLength] == 0)
        {
            offset = Format::readInt32 (index.get() + Format::offsetPosition (entryCount, entry));
            size = Format::readInt32 (index.get() + Format::sizePosition (entryCount, entry));
            return true;
        }
    }

    return false;
}

const void* HBAssetManager::getData (const char* name, int& size)
{
    size = 0;

    if (name == nullptr)
        return nullptr;

    // A name that does not fit its 64-byte field with its NUL is in no archive.
    const auto nameLength = nameLengthOf (name);

    if (nameLength > static_cast<size_t> (AssetArchiveFormat::maxNameLength))
        return nullptr;

    const auto key = keyFor (name, nameLength);

    if (cache.contains (key))
    {
        const auto cached = cache[key];
        size = cached.size;
        return cached.data;
    }

    if (index == nullptr || entryCount == 0)
        return nullptr;

    int32_t entryOffset = 0, entrySize = 0;

    if (! findEntry (name, nameLength, entryOffset, entrySize))
        return nullptr;

    // Offset and size come from the file: an entry that does not lie inside the file is treated as
    // missing, so the allocation below is never larger than the file and the read stays inside it.
    if (entryOffset < 0 || entrySize < 0 || static_cast<int64_t> (entryOffset) + entrySize > fileLength)
        return nullptr;

    // Zeroed, so a read cut short by a file that shrank since opening leaves no stale memory. An
    // empty entry still gets a block of its own, so that it reads as present.
    std::shared_ptr<char> owner (static_cast<char*> (std::calloc (static_cast<size_t> (juce::jmax (entrySize, 1)), 1)), std::free);
    auto* data = owner.get();

    if (data == nullptr)
        return nullptr;

    if (inputStream->setPosition (entryOffset))
        readUpTo (*inputStream, data, entrySize);

    cache.set (key, { std::move (owner), data, entrySize });
    size = entrySize;
    return data;
}

void HBAssetManager::releaseData (const char* name)
{
    if (name == nullptr)
        return;

    const auto nameLength = nameLengthOf (name);

    if (nameLength > static_cast<size_t> (AssetArchiveFormat::maxNameLength))
        return;

    const auto key = keyFor (name, nameLength);

    if (! cache.contains (key))
        return;

    cache.remove (key);
    typefaces.remove (key);
}

void HBAssetManager::decodeAhead (std::initializer_list<const char*> names)
{
    for (const auto* name : names)
    {
        int size = 0;
        const auto* data = getData (name, size);

        // Pictures decoded before need no decoding, and what is no PNG is left to loadImage.
        if (data != nullptr && isPng (data, size) && DecodedArtwork::find (data, size).isNull())
        {
            auto job = std::make_unique<AheadDecode>();
            job->key = keyFor (name, nameLengthOf (name));
            job->bytes = cache[job->key].owner;
            job->size = size;
            ahead.push_back (std::move (job));
        }

        releaseData (name);
    }

    if (ahead.empty())
        return;

    std::vector<AheadDecode*> jobs;
    for (auto& job : ahead)
        jobs.push_back (job.get());

    // The decoder has no state shared with anything else, so it may run on any thread.
    aheadThread = std::thread ([jobs]
    {
        for (auto* job : jobs)
            job->promise.set_value (DecoderGuard::decodePng (job->bytes.get(), static_cast<size_t> (job->size)));
    });
}

juce::Image HBAssetManager::loadImage (const char* name)
{
    if (name != nullptr && ! ahead.empty())
    {
        const auto key = keyFor (name, nameLengthOf (name));

        for (auto it = ahead.begin(); it != ahead.end(); ++it)
        {
            if ((*it)->key != key)
                continue;

            const auto picture = (*it)->picture.get();

            if (picture.isValid())
                DecodedArtwork::remember ((*it)->bytes.get(), (*it)->size, picture);

            ahead.erase (it);

            if (picture.isValid())
                return picture;

            break;
        }
    }

    int size = 0;
    const auto* data = getData (name, size);
    juce::Image image;

    // Entries of four bytes or fewer are never handed to the decoders, nor is anything the
    // platform's decoders could not survive (damaged, cut short or oversized images). A PNG is
    // decoded once, by the guard's own reader, into the image JUCE's reader would make.
    if (data != nullptr && size >= 5)
    {
        image = DecodedArtwork::find (data, size);

        if (image.isNull())
        {
            image = DecoderGuard::decodePng (data, static_cast<size_t> (size));

            if (! image.isValid() && ! isPng (data, size) && DecoderGuard::canDecodeImage (data, static_cast<size_t> (size)))
                image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));

            if (image.isValid())
                DecodedArtwork::remember (data, size, image);
        }
    }

    releaseData (name);
    return image;
}

juce::Font HBAssetManager::loadFont (const char* name)
{
    int size = 0;
    const auto* data = getData (name, size);

    // Bytes that are not a usable font file (FreeType cannot open them as a face with a character
    // map) give the default font, which draws, rather than a font on a typeface that draws
    // nothing.
    if (data == nullptr)
        return {};

    const auto key = keyFor (name, nameLengthOf (name));

    if (! typefaces.contains (key))
        typefaces.set (key, OutlineTypeface::fromSharedMemory (cache[key].owner, data, static_cast<size_t> (size)));

    const auto typeface = typefaces[key];

    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return juce::Font (typeface);
}
