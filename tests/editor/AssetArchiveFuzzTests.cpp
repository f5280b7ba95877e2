// The asset manager on thousands of random and randomly damaged archives: it must never crash,
// must agree with a plain reference reading of the layout, and must never make an allocation
// larger than the archive file.
//
// Allocations are measured by replacing the C library's allocation functions in this program:
// every request made on the measuring thread while a Measurement is alive is seen, whichever
// part of the program (the manager, JUCE, the C++ library) makes it.

#include "editor/HBAssetManager.h"
#include "tests/editor/AssetArchiveTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

//==============================================================================
// Allocation probe

// A sanitizer brings its own allocator: the probe is left out there, and the tests then check
// only that nothing crashes or reads out of bounds (which the sanitizer reports).
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define TOVI_ALLOCATION_PROBE 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer) || __has_feature (memory_sanitizer)
  #define TOVI_ALLOCATION_PROBE 0
 #endif
#endif

#ifndef TOVI_ALLOCATION_PROBE
 #define TOVI_ALLOCATION_PROBE 1
#endif

#if TOVI_ALLOCATION_PROBE
extern "C"
{
    // glibc's own allocator, under the names it exports for programs that replace malloc.
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

#endif

namespace
{
    // Constant-initialised thread-locals of the program itself: reading them never allocates.
    thread_local bool measuring = false;
    thread_local size_t largestRequest = 0;

    [[maybe_unused]] void noteRequest (size_t bytes) noexcept
    {
        if (measuring && bytes > largestRequest)
            largestRequest = bytes;
    }

    [[maybe_unused]] size_t product (size_t count, size_t size) noexcept
    {
        return size != 0 && count > std::numeric_limits<size_t>::max() / size
                   ? std::numeric_limits<size_t>::max()
                   : count * size;
    }

    // Where the probe's own test keeps a block, so that the compiler cannot leave out the
    // allocation.
    char* volatile sink = nullptr;

    // The largest single allocation requested on this thread during the object's life.
    class Measurement
    {
    public:
        Measurement() noexcept   { largestRequest = 0; measuring = true; }
        ~Measurement()           { measuring = false; }

        size_t largest() const noexcept  { return largestRequest; }

    private:
        JUCE_DECLARE_NON_COPYABLE (Measurement)
    };
}

#if TOVI_ALLOCATION_PROBE
extern "C"
{
    void* malloc (size_t size) noexcept                   { noteRequest (size); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size) noexcept     { noteRequest (product (count, size)); return __libc_calloc (count, size); }
    void* realloc (void* block, size_t size) noexcept     { noteRequest (size); return __libc_realloc (block, size); }
    void free (void* block) noexcept                      { __libc_free (block); }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteRequest (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        noteRequest (size);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}
#endif

#define TOVI_REQUIRE_ALLOCATION_PROBE() \
    if (! TOVI_ALLOCATION_PROBE) GTEST_SKIP() << "allocations are not measured under a sanitizer"

TEST (AllocationProbe, SeesEveryKindOfAllocationOnTheMeasuringThread)
{
    TOVI_REQUIRE_ALLOCATION_PROBE();

    const struct
    {
        const char* what;
        size_t bytes;
        std::function<void (size_t)> allocate;
    } cases[] {
        { "operator new[]",   123457, [] (size_t n) { sink = new char[n]; delete[] sink; } },
        { "HeapBlock calloc", 234567, [] (size_t n) { juce::HeapBlock<char> block (n, true); } },
        { "MemoryBlock",      345679, [] (size_t n) { juce::MemoryBlock block (n, false); } },
        { "realloc",          456789, [] (size_t n) { juce::HeapBlock<char> block (16); block.realloc (n); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Measurement measurement;
        c.allocate (c.bytes);
        EXPECT_GE (measurement.largest(), c.bytes);
        EXPECT_LT (measurement.largest(), c.bytes + 4096);
    }
}

//==============================================================================
// A plain reading of the archive layout, to compare the manager with.

namespace
{
    using namespace AssetArchiveTest;

    struct Reference
    {
        explicit Reference (const juce::MemoryBlock& file) : bytes (file)
        {
            const auto length = static_cast<int64_t> (bytes.getSize());
            opens = length >= 8 && std::memcmp (bytes.getData(), "rabh", 4) == 0
                    && indexSize (readUInt32 (bytes, 4)) <= length;
            count = opens ? static_cast<int64_t> (readUInt32 (bytes, 4)) : 0;
        }

        // The expected bytes of `name`, or nothing when the manager must report it missing.
        std::optional<juce::MemoryBlock> entry (const std::string& name) const
        {
            if (! opens || name.size() >= static_cast<size_t> (nameField))
                return {};

            for (int64_t i = 0; i < count; ++i)
            {
                const auto* field = static_cast<const char*> (bytes.getData()) + namePosition (i);

                if (std::string (field, ::strnlen (field, static_cast<size_t> (nameField))) != name)
                    continue;

                const int64_t offset = readInt32 (bytes, offsetPosition (count, i));
                const int64_t size = readInt32 (bytes, sizePosition (count, i));

                if (offset < 0 || size < 0 || offset + size > static_cast<int64_t> (bytes.getSize()))
                    return {};

                return juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + offset, static_cast<size_t> (size));
            }

            return {};
        }

        // Every name the index holds (as the reference reads it), for looking up.
        std::vector<std::string> names() const
        {
            std::vector<std::string> result;

            for (int64_t i = 0; i < juce::jmin<int64_t> (count, 64); ++i)
            {
                const auto* field = static_cast<const char*> (bytes.getData()) + namePosition (i);
                result.emplace_back (field, ::strnlen (field, static_cast<size_t> (nameField)));
            }

            return result;
        }

        const juce::MemoryBlock& bytes;
        bool opens = false;
        int64_t count = 0;
    };

    const std::vector<std::string> vocabulary {
        "background.png", "knob.png", "KNOB.PNG", "a", "", "overpass-regular.otf", "Roboto-Regular.ttf",
        std::string (63, 'q'), std::string (64, 'q'), std::string (63, 'q') + "r",
    };

    // Makes random archives: plain noise, noise behind the magic, and well-formed archives with
    // random names, offsets and sizes, some of them then damaged.
    class ArchiveGenerator
    {
    public:
        explicit ArchiveGenerator (uint32_t seed) : random (seed) {}

        juce::MemoryBlock next()
        {
            switch (pick (0, 3))
            {
                case 0:  return noise (pick (0, 4096));
                case 1:  return noiseBehindMagic();
                default: return structured();
            }
        }

    private:
        int pick (int low, int high)  { return std::uniform_int_distribution<int> (low, high) (random); }
        uint32_t anyWord()            { return std::uniform_int_distribution<uint32_t>() (random); }

        juce::MemoryBlock noise (int length)
        {
            juce::MemoryBlock bytes (static_cast<size_t> (length));

            for (int i = 0; i < length; ++i)
                bytes[i] = static_cast<char> (pick (0, 255));

            return bytes;
        }

        uint32_t anyCount()
        {
            switch (pick (0, 4))
            {
                case 0:  return anyWord();
                case 1:  return 0x20000000u + static_cast<uint32_t> (pick (0, 3)); // 72 N wraps in 32 bits
                default: return static_cast<uint32_t> (pick (0, 60));
            }
        }

        juce::MemoryBlock noiseBehindMagic()
        {
            auto bytes = noise (pick (8, 4096));
            bytes.copyFrom ("rabh", 0, 4);
            putUInt32 (bytes, 4, anyCount());
            return bytes;
        }

        juce::MemoryBlock structured()
        {
            const auto count = pick (0, 24);
            const auto dataLength = pick (0, 3000);
            auto bytes = noise (static_cast<int> (indexSize (count)) + dataLength);
            const auto length = static_cast<int32_t> (bytes.getSize());

            bytes.copyFrom ("rabh", 0, 4);
            putUInt32 (bytes, 4, static_cast<uint32_t> (count));

            for (int i = 0; i < count; ++i)
            {
                auto* field = static_cast<char*> (bytes.getData()) + namePosition (i);

                if (pick (0, 5) != 0) // else: keep a field of noise, maybe without a NUL
                {
                    const auto& name = vocabulary[static_cast<size_t> (pick (0, static_cast<int> (vocabulary.size()) - 1))];
                    std::memcpy (field, name.data(), juce::jmin (name.size(), static_cast<size_t> (nameField)));

                    if (name.size() < static_cast<size_t> (nameField))
                        field[name.size()] = 0;
                }

                int32_t offset = pick (0, length), size = pick (0, length - offset);

                switch (pick (0, 9))
                {
                    case 0: offset = -pick (1, 100); break;
                    case 1: size = -pick (1, 100); break;
                    case 2: size = std::numeric_limits<int32_t>::max() - pick (0, 10); break;
                    case 3: offset = static_cast<int32_t> (anyWord()); size = static_cast<int32_t> (anyWord()); break;
                    case 4: size = length - offset + pick (1, 10); break;
                    default: break;
                }

                putInt32 (bytes, offsetPosition (count, i), offset);
                putInt32 (bytes, sizePosition (count, i), size);
            }

            switch (pick (0, 5))
            {
                case 0: bytes.setSize (static_cast<size_t> (pick (0, length))); break; // cut anywhere
                case 1: for (int k = pick (1, 8); k > 0; --k) bytes[pick (0, length - 1)] = static_cast<char> (pick (0, 255)); break;
                default: break;
            }

            return bytes;
        }

        std::mt19937 random;
    };

    // The largest allocation that an archive of no size at all costs the manager (its cache's
    // slots, the stream object, the keys of the names looked up): measured on an empty archive.
    size_t bookkeepingAllocation (const TempFolder& folder, const std::vector<std::string>& names)
    {
        juce::MemoryBlock empty (static_cast<size_t> (headerSize), true);
        empty.copyFrom ("rabh", 0, 4);
        const auto file = folder / "bookkeeping.hba";
        file.replaceWithData (empty.getData(), empty.getSize());

        Measurement measurement;
        HBAssetManager assets (file.getFullPathName());

        for (const auto& name : names)
        {
            int size = 0;
            assets.getData (name.c_str(), size);
        }

        return measurement.largest();
    }

    struct CaseResult
    {
        size_t largestAllocation = 0;
    };

    // Opens `bytes` as an archive, looks up every name, compares each answer with the reference
    // reading, then loads each as image and font. Returns the largest allocation made while opening
    // and looking up.
    CaseResult checkArchive (const juce::File& file, const juce::MemoryBlock& bytes, const std::vector<std::string>& names)
    {
        file.replaceWithData (bytes.getData(), bytes.getSize());
        const Reference reference (bytes);
        CaseResult result;

        std::optional<HBAssetManager> assets;
        std::vector<std::pair<const void*, int>> answers;
        answers.reserve (names.size());
        {
            Measurement measurement;
            assets.emplace (file.getFullPathName());

            for (const auto& name : names)
            {
                int size = -1;
                const auto* data = assets->getData (name.c_str(), size);
                answers.emplace_back (data, size);
            }

            result.largestAllocation = measurement.largest();
        }

        EXPECT_EQ (reference.opens, assets->isOpen());

        for (size_t i = 0; i < names.size(); ++i)
        {
            const auto expected = reference.entry (names[i]);
            const auto [data, size] = answers[i];

            if (! expected)
            {
                EXPECT_EQ (nullptr, data) << "name '" << names[i] << "'";
                EXPECT_EQ (0, size);
            }
            else if (data != nullptr)
            {
                EXPECT_TRUE (static_cast<int> (expected->getSize()) == size
                             && (size == 0 || std::memcmp (expected->getData(), data, static_cast<size_t> (size)) == 0))
                    << "name '" << names[i] << "'";
            }
            else
            {
                ADD_FAILURE() << "name '" << names[i] << "' not found";
            }
        }

        for (const auto& name : names)
        {
            assets->loadImage (name.c_str());
            assets->loadFont (name.c_str());
        }

        return result;
    }

    std::vector<std::string> namesToLookUp (const juce::MemoryBlock& bytes)
    {
        auto names = vocabulary;

        for (auto& name : Reference (bytes).names())
            names.push_back (std::move (name));

        return names;
    }
}

//==============================================================================

TEST (AssetArchiveFuzz, DamagedCountsAndSizesAllocateNothingLargerThanTheFile)
{
    const TempFolder folder;
    const auto good = fileBytes (packArchive (folder, { { "a.png", AssetArchiveTest::bytesOf ("alpha") },
                                                        { "b.png", AssetArchiveTest::bytesOf ("bravo") } }, "good.hba"));
    const auto withWord = [&] (int64_t position, uint32_t value) { auto b = good; putUInt32 (b, position, value); return b; };
    const auto intMax = static_cast<uint32_t> (std::numeric_limits<int32_t>::max());

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] {
        { "intact",                        good },
        { "count 0xffffffff",              withWord (4, 0xffffffffu) },
        { "count 0x7fffffff",              withWord (4, 0x7fffffffu) },
        { "count 2^29 (72 N wraps)",       withWord (4, 0x20000000u) },
        { "count 3",                       withWord (4, 3) },
        { "count 20000 (1.4 MB of index)", withWord (4, 20000) },
        { "size INT32_MAX",                withWord (sizePosition (2, 0), intMax) },
        { "size file length + 1",          withWord (sizePosition (2, 0), static_cast<uint32_t> (good.getSize() + 1)) },
        { "size -1",                       withWord (sizePosition (2, 0), 0xffffffffu) },
        { "offset -1",                     withWord (offsetPosition (2, 1), 0xffffffffu) },
        { "offset INT32_MAX",              withWord (offsetPosition (2, 1), intMax) },
    };

    const auto file = folder / "damaged.hba";
    const auto names = namesToLookUp (good);
    const auto bookkeeping = bookkeepingAllocation (folder, names);

    if (TOVI_ALLOCATION_PROBE)
    {
        EXPECT_LT (bookkeeping, size_t (8192)) << "the manager's own book-keeping";
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = checkArchive (file, c.bytes, names);

        if (TOVI_ALLOCATION_PROBE)
        {
            EXPECT_LE (result.largestAllocation, juce::jmax (c.bytes.getSize(), bookkeeping));
        }
    }
}

TEST (AssetArchiveFuzz, RandomArchivesNeverCrashAndNeverAllocateMoreThanTheFile)
{
    constexpr uint32_t seed = 0x70f1a55e;
    constexpr int cases = 6000;

    const TempFolder folder;
    const auto file = folder / "random.hba";
    const auto bookkeeping = bookkeepingAllocation (folder, vocabulary);
    ArchiveGenerator generator (seed);
    int opened = 0, found = 0;

    for (int i = 0; i < cases; ++i)
    {
        const auto bytes = generator.next();
        const auto names = namesToLookUp (bytes);
        SCOPED_TRACE ("seed " + std::to_string (seed) + ", case " + std::to_string (i) + ", "
                      + std::to_string (bytes.getSize()) + " bytes");

        const auto result = checkArchive (file, bytes, names);

        if (TOVI_ALLOCATION_PROBE)
        {
            EXPECT_LE (result.largestAllocation, juce::jmax (bytes.getSize(), bookkeeping));
        }

        const Reference reference (bytes);
        opened += reference.opens ? 1 : 0;

        for (const auto& name : names)
            found += reference.entry (name) ? 1 : 0;

        if (HasFailure())
            break;
    }

    // The generator must reach the interesting paths, not only fail at the magic.
    EXPECT_GT (opened, cases / 3);
    EXPECT_GT (found, cases / 2);
}

TEST (AssetArchiveFuzz, DamagedImagesAndFontsNeverCrashTheLoaders)
{
    // Real image and font files, damaged at random in the ways storage and copying damage files:
    // bytes changed, the end cut off, a stretch lost or repeated. Each goes through loadImage
    // and loadFont, which must return a null image or the default font, or a decoded result.
    constexpr uint32_t seed = 0x0badf11e;
    constexpr int cases = 1500;

    juce::MemoryBlock knob, overpass;
    ASSERT_TRUE (juce::File (AssetTestPaths::artworkFolder).getChildFile ("editor/knob.png").loadFileAsData (knob));
    ASSERT_TRUE (juce::File (AssetTestPaths::overpassRegular).loadFileAsData (overpass));

    juce::Image picture (juce::Image::RGB, 40, 30, true);
    juce::Graphics (picture).fillCheckerBoard (picture.getBounds().toFloat(), 5.0f, 5.0f,
                                               juce::Colours::orange, juce::Colours::teal);
    juce::JPEGImageFormat jpegFormat;
    juce::MemoryOutputStream jpeg;
    ASSERT_TRUE (jpegFormat.writeImageToStream (picture, jpeg));

    const juce::MemoryBlock gif ("GIF89a\x02\0\x02\0\x80\0\0\0\0\0\xff\xff\xff"
                                 ",\0\0\0\0\x02\0\x02\0\0\x02\x03\x44\x34\x05\0;", 37);

    const std::vector<Entry> originals {
        { "knob.png", knob }, { "picture.jpg", jpeg.getMemoryBlock() }, { "image.gif", gif }
    };

    std::mt19937 random (seed);
    const auto pick = [&random] (size_t low, size_t high) { return std::uniform_int_distribution<size_t> (low, high) (random); };

    const auto damaged = [&] (juce::MemoryBlock bytes)
    {
        switch (pick (0, 3))
        {
            case 0: // a few bytes changed, anywhere (some in the headers)
                for (auto k = pick (1, 8); k > 0; --k)
                    bytes[static_cast<int> (pick (0, bytes.getSize() - 1))] = static_cast<char> (pick (0, 255));
                break;
            case 1: // cut short
                bytes.setSize (pick (0, bytes.getSize() - 1));
                break;
            case 2: // a stretch lost
            {
                const auto start = pick (0, bytes.getSize() - 1);
                bytes.removeSection (start, pick (1, juce::jmin<size_t> (512, bytes.getSize() - start)));
                break;
            }
            default: // a stretch repeated
            {
                const auto start = pick (0, bytes.getSize() - 1);
                const auto length = pick (1, juce::jmin<size_t> (512, bytes.getSize() - start));
                const juce::MemoryBlock copy (static_cast<const char*> (bytes.getData()) + start, length);
                bytes.insert (copy.getData(), copy.getSize(), start);
                break;
            }
        }

        return bytes;
    };

    const TempFolder folder;
    const auto file = folder / "damaged.hba";
    int decoded = 0, fontsLoaded = 0;

    // The undamaged files decode: the loop below starts from working images and a working font.
    {
        auto entries = originals;
        entries.push_back ({ "font.otf", overpass });
        const auto bytes = archiveBytes (entries);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        HBAssetManager assets (file.getFullPathName());
        EXPECT_TRUE (assets.loadImage ("knob.png").isValid());
        EXPECT_TRUE (assets.loadImage ("picture.jpg").isValid());
        EXPECT_EQ (juce::String ("Overpass"), assets.loadFont ("font.otf").getTypefaceName());
    }

    for (int i = 0; i < cases; ++i)
    {
        SCOPED_TRACE ("seed " + std::to_string (seed) + ", case " + std::to_string (i));
        std::vector<Entry> entries;

        for (const auto& original : originals)
            entries.push_back ({ original.name, damaged (original.bytes) });

        const auto withFont = i % 5 == 0; // fonts are larger: every fifth case
        if (withFont)
            entries.push_back ({ "font.otf", damaged (overpass) });

        const auto bytes = archiveBytes (entries);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        HBAssetManager assets (file.getFullPathName());
        ASSERT_TRUE (assets.isOpen());

        for (const auto& entry : entries)
        {
            if (entry.name == "font.otf")
                continue;

            const auto image = assets.loadImage (entry.name.c_str());
            decoded += image.isValid() ? 1 : 0;
        }

        if (withFont)
        {
            const auto font = assets.loadFont ("font.otf").withHeight (20.0f);

            if (font != juce::Font())
            {
                ++fontsLoaded;
                juce::ignoreUnused (font.getStringWidthFloat ("Crossover Freq 0123456789"));
                juce::Image canvas (juce::Image::ARGB, 200, 40, true);
                juce::Graphics g (canvas);
                g.setFont (font);
                g.drawText ("Tovi 1.0.2", canvas.getBounds(), juce::Justification::centred);
            }
        }
    }

    // Some damage leaves a file readable (a changed pixel, a cut after the image data): the
    // decoders were reached, not only refused.
    EXPECT_GT (decoded, 0);
    EXPECT_GT (fontsLoaded, 0);
}
