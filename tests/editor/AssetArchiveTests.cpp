// The asset archive: the hba-pack tool that writes it and the HBAssetManager that reads it, on
// archives written by the real packer and on damaged copies of them.

#include "editor/DecoderGuard.h"
#include "editor/HBAssetManager.h"
#include "tests/editor/AssetArchiveTestSupport.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace AssetArchiveTest;

namespace
{
    std::string repeated (char c, size_t count) { return std::string (count, c); }

    // A null pointer gives an empty block whatever `size` holds, so a failed look-up that left
    // `size` at -1 never reaches the MemoryBlock constructor. Otherwise the entry's bytes are
    // copied, so later checks compare contents rather than the manager's pointer.
    juce::MemoryBlock entryBytes (const void* data, int size)
    {
        return data != nullptr ? juce::MemoryBlock (data, static_cast<size_t> (size)) : juce::MemoryBlock();
    }

    // The bytes getData gives for `name`; empty when it finds nothing.
    juce::MemoryBlock fetch (HBAssetManager& assets, const char* name)
    {
        // -1 is a starting value that getData must overwrite. fetch throws the size away after
        // building the block, so callers that must check the size use getData directly.
        int size = -1;
        const auto* data = assets.getData (name, size);
        return entryBytes (data, size);
    }

    // A name looked up in an archive and the text of the entry it must find; null when it must
    // find nothing.
    struct LookUp
    {
        // The name is kept as std::string so it can hold embedded or long text, such as 200
        // repeated letters.
        std::string name;
        // This is compared as C text through bytesOf, so an expected entry cannot itself contain a
        // NUL.
        const char* expected;
    };

    // Looks each name up: one that must find an entry gets exactly that entry's bytes, one that
    // must not gets no data and a size of 0.
    void expectLookUps (HBAssetManager& assets, const std::vector<LookUp>& lookUps)
    {
        for (const auto& lookUp : lookUps)
        {
            // The name is quoted in the trace so that an empty name or one with a trailing space
            // can be told apart in failure output.
            SCOPED_TRACE ("'" + lookUp.name + "'");
            // This starts at -1 so that the check for 0 below proves getData really wrote the size
            // on a failed look-up, rather than leaving it alone.
            int size = -1;
            const auto* data = assets.getData (lookUp.name.c_str(), size);

            if (lookUp.expected == nullptr)
            {
                EXPECT_EQ (nullptr, data);
                EXPECT_EQ (0, size);
            }
            else
            {
                // Contents are compared, not pointers, so a cached block and a freshly read one
                // both pass.
                EXPECT_PRED2 (sameBytes, bytesOf (lookUp.expected), entryBytes (data, size));
            }
        }
    }
}

//==============================================================================
// The packer

TEST (HbaPack, WritesTheArchiveLayoutWithEntriesInArgumentOrder)
{
    const TempFolder folder;
    // The entries cover an empty payload, a name of exactly 63 bytes (the longest that leaves room
    // for a NUL in the field), and a payload with leading zero bytes, showing the packer copies
    // data by length and not up to a NUL.
    const std::vector<Entry> entries {
        { "first.png", bytesOf ("alpha") },
        { "empty", {} },
        { repeated ('n', 63), bytesOf ("a name of the longest allowed length") },
        { "Roboto-Regular.ttf", bytesOf (repeated ('\0', 3) + "zero bytes inside") }
    };

    const auto archive = packArchive (folder, entries);
    ASSERT_TRUE (archive.existsAsFile());
    const auto bytes = fileBytes (archive);
    const auto n = static_cast<int64_t> (entries.size());

    // This is an ASSERT rather than an EXPECT because the loop below reads the whole index. A
    // short file would otherwise be read past its end.
    ASSERT_GE (static_cast<int64_t> (bytes.getSize()), indexSize (n));
    // The magic is compared as four raw bytes, so its byte order on disk is part of the format.
    EXPECT_EQ (0, std::memcmp (bytes.getData(), "rabh", 4)) << "magic on disk";
    EXPECT_EQ (static_cast<uint32_t> (n), readUInt32 (bytes, 4));

    // Every byte after the count, up to the end of the header, is reserved and must be written as
    // zero.
    for (int64_t i = 8; i < headerSize; ++i)
        EXPECT_EQ (0, bytes[static_cast<int> (i)]) << "reserved byte " << i;

    // Data starts directly after the header and the fixed-size index. For these four entries, the
    // first offset is indexSize (4).
    int64_t expectedOffset = indexSize (n);

    for (int64_t i = 0; i < n; ++i)
    {
        const auto& entry = entries[static_cast<size_t> (i)];
        // Name fields are fixed width. strnlen is bounded by nameField, so a field with no NUL
        // would not be read past its end.
        const auto* field = static_cast<const char*> (bytes.getData()) + namePosition (i);
        SCOPED_TRACE (entry.name);

        EXPECT_EQ (entry.name, std::string (field, ::strnlen (field, nameField)));

        // After the name, the field must be zero-filled. The 63-byte name leaves exactly one
        // padding byte.
        for (auto k = static_cast<int64_t> (entry.name.size()); k < nameField; ++k)
            EXPECT_EQ (0, field[k]) << "name field padding";

        // The offset and size positions take the entry count, because those arrays lie after all n
        // name fields. Both are read as signed 32-bit values.
        const auto offset = readInt32 (bytes, offsetPosition (n, i));
        const auto size = readInt32 (bytes, sizePosition (n, i));
        EXPECT_EQ (expectedOffset, offset) << "data follows the index in argument order";
        // This is an ASSERT because the comparison below reads entry.bytes.getSize() bytes at
        // `offset`. A wrong size there must stop the test first.
        ASSERT_EQ (static_cast<int32_t> (entry.bytes.getSize()), size);
        EXPECT_PRED2 (sameBytes, entry.bytes, juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + offset, entry.bytes.getSize()));
        // Offsets run on in argument order. "alpha" is 5 bytes and the next entry is empty, so the
        // second and third entries start at the same offset.
        expectedOffset += size;
    }

    EXPECT_EQ (expectedOffset, static_cast<int64_t> (bytes.getSize())) << "nothing after the last entry";
}

TEST (HbaPack, WithNoEntriesWritesAnEmptyArchive)
{
    const TempFolder folder;
    // With no entries, the archive is just the header: the magic, a count of zero and the reserved
    // bytes.
    const auto archive = packArchive (folder, {});
    ASSERT_TRUE (archive.existsAsFile());

    const auto bytes = fileBytes (archive);
    ASSERT_EQ (static_cast<size_t> (headerSize), bytes.getSize());
    EXPECT_EQ (0, std::memcmp (bytes.getData(), "rabh", 4));
    EXPECT_EQ (0u, readUInt32 (bytes, 4));
}

TEST (HbaPack, RefusesBadArgumentsAndLeavesNoArchive)
{
    const TempFolder folder;
    const auto data = folder / "data.bin";
    data.replaceWithText ("data");
    const auto path = data.getFullPathName();

    // Each case breaks one rule of an argument of the form name=path. The 64-byte name is one byte
    // over the 63 that fit beside a NUL.
    const struct
    {
        const char* what;
        juce::StringArray entries;
    } cases[] {
        { "empty name",             { "=" + path } },
        { "64-byte name",           { juce::String (repeated ('n', 64)) + "=" + path } },
        { "duplicate name",         { "a.png=" + path, "b.png=" + path, "a.png=" + path } },
        { "no '=' in the argument", { path } },
        { "missing file",           { "a.png=" + (folder / "missing.png").getFullPathName() } },
        { "a folder, not a file",   { "a.png=" + folder.path().getFullPathName() } },
        { "empty file path",        { "a.png=" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The same output path is reused by every case. This works only because a refused run must
        // leave neither the archive nor its ".part" file behind.
        const auto archive = folder / "out.hba";
        const auto result = runPacker (archive, c.entries);

        EXPECT_NE (0, result.exitCode);
        // The output is streamed into the failure message so the packer's actual text shows when
        // the prefix is missing.
        EXPECT_TRUE (result.output.contains ("hba-pack: error")) << result.output;
        EXPECT_FALSE (archive.exists());
        EXPECT_FALSE ((folder / "out.hba.part").exists());
    }
}

TEST (HbaPack, FailedRunKeepsThePreviousArchive)
{
    const TempFolder folder;
    const auto archive = packArchive (folder, { { "a.png", bytesOf ("first") } });
    ASSERT_TRUE (archive.existsAsFile());
    const auto before = fileBytes (archive);

    // This run fails on a missing input after a good archive already exists at the same path. The
    // earlier bytes must survive unchanged.
    const auto result = runPacker (archive, { "b.png=" + (folder / "missing").getFullPathName() });

    EXPECT_NE (0, result.exitCode);
    EXPECT_PRED2 (sameBytes, before, fileBytes (archive));
}

//==============================================================================
// Finding entries by name

TEST (HBAssetManagerLookUp, ReturnsEachEntrysExactBytes)
{
    const TempFolder folder;
    // The names include a single letter and an embedded newline, which the packer must store as
    // given. A 5000-byte payload and one with leading zeros check that data is copied by length.
    const std::vector<Entry> entries {
        { "background.png", bytesOf ("background bytes") },
        { "knob.png", bytesOf (repeated ('k', 5000)) },
        { "a", bytesOf ("single-letter name") },
        { "with\nnewline", bytesOf ("odd but legal name") },
        { "overpass-regular.otf", bytesOf (repeated ('\0', 10) + "font") },
    };
    HBAssetManager assets (packArchive (folder, entries).getFullPathName());
    ASSERT_TRUE (assets.isOpen());

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.name);
        int size = -1;
        const auto* data = assets.getData (entry.name.c_str(), size);

        // If data were null, entryBytes would give an empty block and the comparison would report
        // a misleading mismatch, so a missing entry stops the test here.
        ASSERT_NE (nullptr, data);
        EXPECT_PRED2 (sameBytes, entry.bytes, entryBytes (data, size));
    }
}

TEST (HBAssetManagerLookUp, EmptyEntryIsPresentWithSizeZero)
{
    const TempFolder folder;
    HBAssetManager assets (packArchive (folder, { { "empty.png", {} } }).getFullPathName());

    int size = -1;
    // A non-null pointer with size 0 separates an entry that is present but empty from a missing
    // one. The image check then shows that zero bytes decode to a null image.
    EXPECT_NE (nullptr, assets.getData ("empty.png", size));
    EXPECT_EQ (0, size);
    EXPECT_TRUE (assets.loadImage ("empty.png").isNull());
}

TEST (HBAssetManagerLookUp, NamesMustMatchExactly)
{
    const TempFolder folder;
    const auto name63 = repeated ('m', 63);
    HBAssetManager assets (packArchive (folder, { { "knob.png", bytesOf ("knob") },
                                                  { name63, bytesOf ("long name") } }).getFullPathName());

    // Matching is byte for byte. It ignores case and does not match prefixes, suffixes or trailing
    // spaces, and a 63-byte name is found only at its full length.
    expectLookUps (assets, {
        { "knob.png",            "knob" },
        { name63,                "long name" },
        { "Knob.png",            nullptr },
        { "KNOB.PNG",            nullptr },
        { "knob.PNG",            nullptr },
        { "knob",                nullptr },
        { "knob.png ",           nullptr },
        { "knob.pngx",           nullptr },
        { "nob.png",             nullptr },
        { "",                    nullptr },
        { name63.substr (1),     nullptr },
        { name63 + "m",          nullptr }, // 64 bytes: can never fit a field with its NUL
        { repeated ('m', 200),   nullptr },
        { "missing.png",         nullptr },
    });

    int size = -1;
    // A null name must be handled like a missing one: no data and a size of 0.
    EXPECT_EQ (nullptr, assets.getData (nullptr, size));
    EXPECT_EQ (0, size);
}

TEST (HBAssetManagerLookUp, FirstOfEqualNamesWins)
{
    // The packer refuses duplicates, so the second name is patched into a packed archive. The
    // first in index order wins wherever its data lies.
    const struct
    {
        const char* what;
        int64_t patchedEntry;
        const char* patchedName;
        const char* lookedUp;
    } cases[] {
        { "second entry renamed to the first's name", 1, "a.png", "a.png" },
        { "first entry renamed to the second's name", 0, "b.png", "b.png" },
    };

    // The two cases patch different entries, so together they show that index order decides which
    // entry wins, not which name was patched or where the data lies.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TempFolder folder;
        const auto archive = packArchive (folder, { { "a.png", bytesOf ("first entry") },
                                                    { "b.png", bytesOf ("second entry") } });
        auto bytes = fileBytes (archive);
        // Six bytes are copied: five characters and the NUL. Both packed names are five bytes
        // long, so the old name is fully replaced and the rest of the field is already zero.
        std::memcpy (static_cast<char*> (bytes.getData()) + namePosition (c.patchedEntry), c.patchedName, 6);
        // The patched bytes are written back over the packed file before a manager opens it.
        archive.replaceWithData (bytes.getData(), bytes.getSize());

        HBAssetManager assets (archive.getFullPathName());
        EXPECT_PRED2 (sameBytes, bytesOf ("first entry"), fetch (assets, c.lookedUp));
    }
}

TEST (HBAssetManagerLookUp, NameFieldsAreReadOnlyUpToTheirNulAndNeverPastTheField)
{
    const TempFolder folder;
    const auto archive = packArchive (folder, { { "a", bytesOf ("entry zero") },
                                                { "b", bytesOf ("entry one") },
                                                { "c", bytesOf ("entry two") } });
    auto bytes = fileBytes (archive);
    auto* names = static_cast<char*> (bytes.getData());

    // Entry 0: a full field of 'x' with no NUL, followed directly by entry 1's field.
    std::memset (names + namePosition (0), 'x', nameField);
    // Entry 1: "b", its NUL, then bytes that are not part of the name.
    std::memset (names + namePosition (1) + 2, 'y', nameField - 2);
    // Entry 2 is the last field before the offsets: no NUL either.
    std::memset (names + namePosition (2), 'z', nameField);
    archive.replaceWithData (bytes.getData(), bytes.getSize());

    // After the patches, only entry 1 has a name a reader can match: "b", ending at its NUL.
    HBAssetManager assets (archive.getFullPathName());
    ASSERT_TRUE (assets.isOpen());

    // The 'x' and 'z' names fail at 63 and at 64 letters, so a field with no NUL never matches.
    // "64 x's then b" would match only if reading ran on into entry 1's field. "b" followed by 62
    // y's fails because reading stops at the NUL.
    expectLookUps (assets, {
        { "b",                        "entry one" },
        { repeated ('x', 63),         nullptr },
        { repeated ('x', 64),         nullptr },
        { repeated ('x', 64) + "b",   nullptr },
        { "b" + repeated ('y', 62),   nullptr },
        { repeated ('z', 63),         nullptr },
        { repeated ('z', 64),         nullptr },
        { "a",                        nullptr },
        { "c",                        nullptr },
    });
}

//==============================================================================
// Cache and release

namespace
{
    // An archive whose entries can be changed on disk under an open manager: whether the manager
    // sees a change tells whether it read the file again.
    struct ChangingArchive
    {
        ChangingArchive()
        {
            // Both payloads have the same lengths as the texts tests later write over them:
            // "original font" and "changed! font" are 13 bytes, and "original other" and "changed!
            // other" are 14.
            archive = packArchive (folder, { { "font.otf", bytesOf ("original font") },
                                             { "other.png", bytesOf ("original other") } });
        }

        // Rewrites an entry's bytes on disk in place, with the same length.
        void change (int64_t entry, const char* text) const
        {
            // The offset is read from a two-entry index, matching the archive the constructor
            // packs.
            const auto bytes = fileBytes (archive);
            const auto offset = readInt32 (bytes, offsetPosition (2, entry));
            // The length check keeps the rewrite in place. A longer text would run into the next
            // entry, and a shorter one would leave old bytes behind.
            ASSERT_EQ (static_cast<int32_t> (std::strlen (text)), readInt32 (bytes, sizePosition (2, entry)));
            // The file is overwritten in place rather than replaced, so a manager holding the file
            // open reads the new bytes through its existing stream.
            ASSERT_TRUE (overwriteInPlace (archive, offset, text, std::strlen (text)));
        }

        // Declared before `archive`, so the folder exists before the constructor body packs into
        // it.
        TempFolder folder;
        juce::File archive;
    };
}

TEST (HBAssetManagerCache, SecondGetDataReturnsTheCachedBlockWithoutReadingAgain)
{
    const ChangingArchive changing;
    HBAssetManager assets (changing.archive.getFullPathName());

    int firstSize = 0, secondSize = 0;
    const auto* first = assets.getData ("font.otf", firstSize);
    ASSERT_NE (nullptr, first);

    // Both entries change on disk after the font was fetched, but only the other entry has never
    // been read.
    changing.change (0, "changed! font");
    changing.change (1, "changed! other");
    const auto* second = assets.getData ("font.otf", secondSize);

    // The same pointer shows getData handed back the block it already held instead of reading into
    // a new one.
    EXPECT_EQ (first, second);
    EXPECT_EQ (firstSize, secondSize);
    EXPECT_PRED2 (sameBytes, bytesOf ("original font"), entryBytes (second, secondSize)) << "the file was read again";

    // The change is visible to a read through the same open stream, so the check above is real.
    EXPECT_PRED2 (sameBytes, bytesOf ("changed! other"), fetch (assets, "other.png"));
}

TEST (HBAssetManagerCache, ReleaseFreesTheEntrySoTheNextGetDataReadsTheFile)
{
    const ChangingArchive changing;
    HBAssetManager assets (changing.archive.getFullPathName());

    ASSERT_PRED2 (sameBytes, bytesOf ("original font"), fetch (assets, "font.otf"));

    changing.change (0, "changed! font");
    // Release happens after the change on disk, so only a real read of the file can return the new
    // text.
    assets.releaseData ("font.otf");

    EXPECT_PRED2 (sameBytes, bytesOf ("changed! font"), fetch (assets, "font.otf"));
}

TEST (HBAssetManagerCache, ReleasingWhatIsNotCachedIsHarmless)
{
    const ChangingArchive changing;
    HBAssetManager assets (changing.archive.getFullPathName());

    int size = 0;
    const auto* cached = assets.getData ("font.otf", size);
    ASSERT_NE (nullptr, cached);

    // The releases cover an entry never fetched, an absent name, an empty name, an over-long name
    // and a null pointer. None of them may disturb the cached font entry.
    assets.releaseData ("other.png");   // in the archive, never fetched
    assets.releaseData ("missing.png"); // not in the archive
    assets.releaseData ("");
    assets.releaseData (repeated ('f', 300).c_str());
    assets.releaseData (nullptr);

    EXPECT_EQ (cached, assets.getData ("font.otf", size)) << "other entries stay cached";
    EXPECT_PRED2 (sameBytes, bytesOf ("original other"), fetch (assets, "other.png"));

    // A manager built from an empty path has no archive open, and releasing from it must still be
    // a no-op.
    HBAssetManager empty ({});
    empty.releaseData ("font.otf");
}

TEST (HBAssetManagerCache, RemovingTheArchiveKeepsCachedEntries)
{
    ChangingArchive changing;
    HBAssetManager assets (changing.archive.getFullPathName());

    int size = 0;
    const auto* cached = assets.getData ("font.otf", size);
    ASSERT_NE (nullptr, cached);
    // The archive is removed while the manager is still open.
    ASSERT_TRUE (changing.archive.deleteFile());

    // The cached block survives removal of the file: the same pointer and the original bytes are
    // returned.
    EXPECT_EQ (cached, assets.getData ("font.otf", size));
    EXPECT_PRED2 (sameBytes, bytesOf ("original font"), entryBytes (cached, size));

    // On POSIX systems the open stream still reads the removed file.
    EXPECT_PRED2 (sameBytes, bytesOf ("original other"), fetch (assets, "other.png"));
}

//==============================================================================
// Images and fonts

namespace
{
    // A PNG file written chunk by chunk, for the kinds of PNG JUCE's writer does not produce.
    class PngWriter
    {
    public:
        // This builds a PNG chunk: a big-endian length of the data alone, then the type and data,
        // then a CRC-32 computed over the type and data together. That is why type and data are
        // first joined into `body`.
        PngWriter& chunk (const char* type, const juce::MemoryBlock& data)
        {
            juce::MemoryBlock body (type, 4);
            body.append (data.getData(), data.getSize());
            appendBigEndian (static_cast<uint32_t> (data.getSize()));
            file.append (body.getData(), body.getSize());
            appendBigEndian (static_cast<uint32_t> (::crc32 (0, static_cast<const Bytef*> (body.getData()),
                                                             static_cast<uInt> (body.getSize()))));
            return *this;
        }

        // The arguments follow IHDR field order. The compression and filter method bytes are fixed
        // at 0, giving the 13-byte IHDR body.
        PngWriter& header (uint32_t width, uint32_t height, int bitDepth, int colourType, int interlace)
        {
            juce::MemoryBlock ihdr;
            appendBigEndian (ihdr, width);
            appendBigEndian (ihdr, height);
            const unsigned char rest[] { static_cast<unsigned char> (bitDepth), static_cast<unsigned char> (colourType),
                                         0, 0, static_cast<unsigned char> (interlace) };
            ihdr.append (rest, sizeof (rest));
            return chunk ("IHDR", ihdr);
        }

        // The filtered scanlines (a filter byte before each row), compressed.
        PngWriter& imageData (const juce::MemoryBlock& scanlines)
        {
            // compressBound gives the worst-case output size. compress lowers `capacity` to the
            // real compressed length, and setSize then trims the block to it.
            auto capacity = ::compressBound (static_cast<uLong> (scanlines.getSize()));
            juce::MemoryBlock compressed (capacity);
            ::compress (static_cast<Bytef*> (compressed.getData()), &capacity,
                        static_cast<const Bytef*> (scanlines.getData()), static_cast<uLong> (scanlines.getSize()));
            compressed.setSize (capacity);
            return chunk ("IDAT", compressed);
        }

        // This appends an empty IEND chunk and returns a copy of the whole file built so far.
        juce::MemoryBlock end()
        {
            chunk ("IEND", {});
            return file;
        }

    private:
        // The most significant byte is written first, as PNG requires. For example, 13 is written
        // as 00 00 00 0D.
        static void appendBigEndian (juce::MemoryBlock& block, uint32_t value)
        {
            const unsigned char bytes[] { static_cast<unsigned char> (value >> 24), static_cast<unsigned char> (value >> 16),
                                          static_cast<unsigned char> (value >> 8), static_cast<unsigned char> (value) };
            block.append (bytes, 4);
        }

        void appendBigEndian (uint32_t value)  { appendBigEndian (file, value); }

        // Every file this writer builds starts with the standard 8-byte PNG signature.
        juce::MemoryBlock file { "\x89PNG\r\n\x1a\n", 8 };
    };

    // The block is taken by value, so the caller's bytes stay intact. XOR with a nonzero constant
    // always changes the byte.
    juce::MemoryBlock withByteChanged (juce::MemoryBlock bytes, size_t position)
    {
        bytes[static_cast<int> (position)] = static_cast<char> (bytes[static_cast<int> (position)] ^ 0x5a);
        return bytes;
    }

    // This gives the index of the first occurrence of `text`, or the block size when there is
    // none. Callers check the result against the size.
    size_t positionOf (const juce::MemoryBlock& bytes, const char* text)
    {
        const auto* begin = static_cast<const char*> (bytes.getData());
        const auto* hit = std::search (begin, begin + bytes.getSize(), text, text + std::strlen (text));
        return static_cast<size_t> (hit - begin);
    }
}

TEST (HBAssetManagerImages, DecodesImagesAndRejectsEverythingElse)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const auto pngBytes = encodedImage (png, 7, 3, juce::Colour (0xff2080c0));
    const auto jpegBytes = encodedImage (jpeg, 16, 8, juce::Colour (0xff808080));

    // `idat` is the position of the chunk type. The chunk's data starts four bytes later.
    const auto idat = positionOf (pngBytes, "IDAT");
    // This keeps idat + 6 inside the chunk's data and guarantees a whole chunk follows, so the
    // damaged copy below changes compressed bytes and leaves the length and type alone.
    ASSERT_LT (idat + 12, pngBytes.getSize());

    // IDAT with a checksum that matches its damaged compressed data: only decoding finds it.
    const juce::MemoryBlock badDeflate ("\x78\x9c\xff\xff\xff\xff\xff\xff", 8);
    // The compressed stream's checksum is right but its contents are broken, so only inflating the
    // data can reject this PNG.
    const auto badData = PngWriter().header (2, 2, 8, 6, 0).chunk ("IDAT", badDeflate).end();

    // Kinds of PNG that JUCE's decoder expands: grey at 1 bit, a palette with transparency,
    // 16 bits per sample, interlaced.
    const auto grey1Bit = PngWriter().header (8, 2, 1, 0, 0)
                              .imageData (juce::MemoryBlock ("\0\xaa\0\x55", 4)).end();
    const auto palette = PngWriter().header (2, 1, 8, 3, 0)
                             .chunk ("PLTE", juce::MemoryBlock ("\xff\0\0\0\0\xff", 6))
                             .chunk ("tRNS", juce::MemoryBlock ("\x80", 1))
                             .imageData (juce::MemoryBlock ("\0\0\1", 3)).end();
    const auto rgb16 = PngWriter().header (1, 1, 16, 2, 0)
                           .imageData (juce::MemoryBlock ("\0\xff\xff\0\0\x12\x34", 7)).end();
    const auto interlaced = PngWriter().header (1, 1, 8, 6, 1)
                                .imageData (juce::MemoryBlock ("\0\x10\x20\x30\xff", 5)).end();

    // A 1 x 1 GIF.
    const juce::MemoryBlock gif ("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xff\xff\xff"
                                 ",\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 35);

    const TempFolder folder;
    // The truncated copies keep 4, 5 and 8 bytes, half the file, or all but the last 12 bytes.
    // Twelve bytes is exactly an empty chunk's length, type and CRC, so "no-end" loses only its
    // final IEND.
    HBAssetManager assets (packArchive (folder, {
        { "image.png", pngBytes },
        { "photo.jpg", jpegBytes },
        { "grey1bit.png", grey1Bit },
        { "palette.png", palette },
        { "rgb16.png", rgb16 },
        { "interlaced.png", interlaced },
        { "largest.png", encodedImage (png, DecoderGuard::maxImageSide, 2, juce::Colours::white) },
        { "four.png", juce::MemoryBlock (pngBytes.getData(), 4) },
        { "five.png", juce::MemoryBlock (pngBytes.getData(), 5) },
        { "signature.png", juce::MemoryBlock (pngBytes.getData(), 8) },
        { "cut.png", juce::MemoryBlock (pngBytes.getData(), pngBytes.getSize() / 2) },
        { "no-end.png", juce::MemoryBlock (pngBytes.getData(), pngBytes.getSize() - 12) },
        { "bad-crc.png", withByteChanged (pngBytes, idat + 6) },
        { "bad-deflate.png", badData },
        { "not-png.png", withByteChanged (pngBytes, 0) }, // JUCE looks only at "PNG" in bytes 1 to 3
        { "too-wide.png", encodedImage (png, DecoderGuard::maxImageSide + 1, 2, juce::Colours::white) },
        { "too-tall.png", encodedImage (png, 2, DecoderGuard::maxImageSide + 1, juce::Colours::white) },
        { "cut.jpg", juce::MemoryBlock (jpegBytes.getData(), jpegBytes.getSize() / 2) },
        { "image.gif", gif },
        { "text.png", bytesOf ("not an image at all") },
    }).getFullPathName());

   #if JUCE_MAC
    constexpr int gifSide = 1;  // decoded by the system
   #else
    constexpr int gifSide = 0;  // JUCE's own GIF reader is not given outside data
   #endif

    const struct
    {
        const char* name;
        int width, height; // 0: null image
    } cases[] {
        { "image.png",             7, 3 },
        { "photo.jpg",             16, 8 },
        { "grey1bit.png",          8, 2 },
        { "palette.png",           2, 1 },
        { "rgb16.png",             1, 1 },
        { "interlaced.png",        1, 1 },
        { "largest.png",           DecoderGuard::maxImageSide, 2 },
        { "four.png",              0, 0 },
        { "five.png",              0, 0 },
        { "signature.png",         0, 0 },
        { "cut.png",               0, 0 },
        { "no-end.png",            0, 0 },
        { "bad-crc.png",           0, 0 },
        { "bad-deflate.png",       0, 0 },
        { "not-png.png",           0, 0 },
        { "too-wide.png",          0, 0 },
        { "too-tall.png",          0, 0 },
        { "cut.jpg",               0, 0 },
        { "image.gif",             gifSide, gifSide },
        { "text.png",              0, 0 },
        { "missing.png",           0, 0 },
    };

    // A width of 0 marks a case whose image must be null. The other cases must decode to exactly
    // the listed size.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = assets.loadImage (c.name);

        if (c.width == 0)
        {
            EXPECT_TRUE (image.isNull());
            continue;
        }

        // This is an ASSERT so that the size checks never run on an invalid image.
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (c.width, image.getWidth());
        EXPECT_EQ (c.height, image.getHeight());
    }

    // The bottom-right pixel of the 7 x 3 image checks that decoding kept the colour, not only the
    // size.
    EXPECT_EQ (juce::Colour (0xff2080c0), assets.loadImage ("image.png").getPixelAt (6, 2));
    // These pixel checks confirm that the expanded kinds of PNG decode to the right colours and
    // alpha, not just the right dimensions.
    EXPECT_EQ (juce::Colours::white, assets.loadImage ("grey1bit.png").getPixelAt (0, 0));
    EXPECT_EQ (juce::Colours::black, assets.loadImage ("grey1bit.png").getPixelAt (0, 1));
    EXPECT_EQ (0x80, assets.loadImage ("palette.png").getPixelAt (0, 0).getAlpha());
    EXPECT_EQ (juce::Colour (0xff0000ff), assets.loadImage ("palette.png").getPixelAt (1, 0));
}

TEST (HBAssetManagerImages, ImageBytesAreReleasedAfterDecoding)
{
    // Entries of a decodable and of a too-short image; after loadImage each is changed on disk,
    // and getData must see the change: nothing stayed in the cache.
    juce::PNGImageFormat png;
    const auto pngBytes = encodedImage (png, 4, 4, juce::Colours::red);

    const TempFolder folder;
    const auto archive = packArchive (folder, { { "image.png", pngBytes },
                                                { "four.png", bytesOf ("abcd") } });
    HBAssetManager assets (archive.getFullPathName());

    ASSERT_TRUE (assets.loadImage ("image.png").isValid());
    ASSERT_TRUE (assets.loadImage ("four.png").isNull());

    const auto bytes = fileBytes (archive);
    // A zero-filled block the same length as the PNG entry, so it overwrites that entry in place
    // exactly.
    const juce::MemoryBlock garbage (pngBytes.getSize(), true);
    // Entry 0 is the image and entry 1 the four bytes. Offsets come from the two-entry index.
    ASSERT_TRUE (overwriteInPlace (archive, readInt32 (bytes, offsetPosition (2, 0)), garbage.getData(), garbage.getSize()));
    ASSERT_TRUE (overwriteInPlace (archive, readInt32 (bytes, offsetPosition (2, 1)), "wxyz", 4));

    // If loadImage had left either entry cached, getData would return the old bytes instead of
    // what is on disk now.
    EXPECT_PRED2 (sameBytes, garbage, fetch (assets, "image.png"));
    EXPECT_PRED2 (sameBytes, bytesOf ("wxyz"), fetch (assets, "four.png"));
    EXPECT_TRUE (assets.loadImage ("image.png").isNull()) << "decodes what is in the file now";
}

TEST (HBAssetManagerImages, PicturesOfTheSameBytesAreDecodedOnceForTheProcess)
{
    juce::PNGImageFormat png;
    const auto red = encodedImage (png, 40, 30, juce::Colours::red);
    const auto blue = encodedImage (png, 40, 30, juce::Colours::blue);

    const TempFolder folder;
    // Two names in one archive hold the same red bytes.
    const auto first = packArchive (folder, { { "image.png", red }, { "copy.png", red } }, "first.hba");
    // In the second archive the red bytes sit under another name, and "image.png" holds blue bytes
    // instead.
    const auto second = packArchive (folder, { { "other-name.png", red }, { "image.png", blue } }, "second.hba");

    HBAssetManager a (first.getFullPathName());
    const auto picture = a.loadImage ("image.png");
    ASSERT_TRUE (picture.isValid());

    // The same bytes, under any name, in any archive, in a later manager: the same picture.
    EXPECT_EQ (picture.getPixelData(), a.loadImage ("copy.png").getPixelData());
    {
        // Manager b lives only inside this block, so the later check with c shows the shared
        // picture outlives the managers that loaded it.
        HBAssetManager b (second.getFullPathName());
        EXPECT_EQ (picture.getPixelData(), b.loadImage ("other-name.png").getPixelData());

        // Other bytes under the same name: a picture of its own.
        const auto other = b.loadImage ("image.png");
        ASSERT_TRUE (other.isValid());
        EXPECT_NE (picture.getPixelData(), other.getPixelData());
        // (5, 5) lies inside the 40 x 30 image, and comparing ARGB values checks that the blue
        // picture really holds blue.
        EXPECT_EQ (juce::Colours::blue.getARGB(), other.getPixelAt (5, 5).getARGB());
    }

    HBAssetManager c (first.getFullPathName());
    EXPECT_EQ (picture.getPixelData(), c.loadImage ("image.png").getPixelData());
}

TEST (HBAssetManagerImages, PicturesDecodedAheadAreThePicturesLoadImageMakes)
{
    // Bytes this process never decoded before (a size of their own), so the decoding really runs
    // on the manager's thread.
    juce::PNGImageFormat png;
    // This size is used by no other test here, which keeps its encoded bytes distinct from every
    // other picture in the process.
    juce::Image source (juce::Image::ARGB, 301, 157, true);
    {
        juce::Graphics g (source);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x80ff2000), 0.0f, 0.0f, juce::Colour (0xff00c0ff), 301.0f, 157.0f, false));
        g.fillAll();
    }

    juce::MemoryOutputStream encoded;
    ASSERT_TRUE (png.writeImageToStream (source, encoded));
    const auto pictureBytes = encoded.getMemoryBlock();

    const TempFolder folder;
    const auto archive = packArchive (folder, { { "picture.png", pictureBytes },
                                                { "text.png", bytesOf ("no picture at all") } });

    // Pictures asked for ahead, then loaded; one asked for and never loaded (the manager goes
    // with its decoding under way); names that are not in the archive.
    HBAssetManager ahead (archive.getFullPathName(), { "picture.png", "text.png", "missing.png" });
    { HBAssetManager abandoned (archive.getFullPathName(), { "picture.png" }); }

    const auto picture = ahead.loadImage ("picture.png");
    ASSERT_TRUE (picture.isValid());
    EXPECT_TRUE (ahead.loadImage ("text.png").isNull());
    EXPECT_TRUE (ahead.loadImage ("missing.png").isNull());

    // The reference picture is decoded straight from the bytes, without the manager.
    const auto expected = juce::ImageFileFormat::loadFrom (pictureBytes.getData(), pictureBytes.getSize());
    ASSERT_EQ (expected.getBounds(), picture.getBounds());
    const juce::Image::BitmapData a (expected, juce::Image::BitmapData::readOnly), b (picture, juce::Image::BitmapData::readOnly);
    // Rows are compared only over width times pixel stride, so any padding past the last pixel of
    // a line does not count.
    for (int y = 0; y < a.height; ++y)
        ASSERT_EQ (0, std::memcmp (a.getLinePointer (y), b.getLinePointer (y), (size_t) (a.width * a.pixelStride))) << "row " << y;

    // A second load, and any other manager, get the same picture.
    EXPECT_EQ (picture.getPixelData(), ahead.loadImage ("picture.png").getPixelData());
    // A temporary manager on the same archive must still hand back the shared picture.
    EXPECT_EQ (picture.getPixelData(), HBAssetManager (archive.getFullPathName()).loadImage ("picture.png").getPixelData());
}

TEST (HBAssetManagerFonts, LoadsTypefacesAndKeepsTheirBytes)
{
    juce::MemoryBlock overpass, roboto;
    // Real font files are loaded so the typefaces have outlines and family names to check.
    ASSERT_TRUE (juce::File (AssetTestPaths::overpassRegular).loadFileAsData (overpass));
    ASSERT_TRUE (juce::File (AssetTestPaths::roboto).loadFileAsData (roboto));

    const TempFolder folder;
    const auto archive = packArchive (folder, { { "overpass-regular.otf", overpass },
                                                { "Roboto-Regular.ttf", roboto },
                                                { "text.otf", bytesOf ("not a font file") },
                                                { "cut.otf", juce::MemoryBlock (overpass.getData(), 1000) },
                                                { "empty.otf", {} } });
    HBAssetManager assets (archive.getFullPathName());

    const struct
    {
        const char* name;
        const char* family; // null: the default font
    } cases[] {
        { "overpass-regular.otf", "Overpass" },
        { "Roboto-Regular.ttf",   "Roboto" },
        { "text.otf",             nullptr },
        { "cut.otf",              nullptr },
        { "empty.otf",            nullptr },
        { "missing.otf",          nullptr },
    };

    // A default-constructed font is the reference for every load that fails.
    const juce::Font defaultFont;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto font = assets.loadFont (c.name);

        if (c.family == nullptr)
        {
            EXPECT_EQ (defaultFont, font);
            continue;
        }

        EXPECT_EQ (juce::String (c.family), font.getTypefaceName());
        EXPECT_EQ (juce::String ("Regular"), font.getTypefaceStyle());
        EXPECT_FLOAT_EQ (14.0f, font.getHeight());
        // A positive string width shows the loaded typeface can lay out glyphs, not just report a
        // name.
        EXPECT_GT (font.getStringWidthFloat ("Tovi 1.0.2"), 0.0f) << "the typeface has outlines";
    }

    // Font bytes stay cached: a change on disk is not seen, and a second load reuses them.
    int size = 0;
    const auto* cached = assets.getData ("overpass-regular.otf", size);
    ASSERT_NE (nullptr, cached);
    // A zero-filled block as long as the cached entry, so it overwrites the font on disk exactly.
    const juce::MemoryBlock zeros (static_cast<size_t> (size), true);
    // The offset of entry 0 is read from a five-entry index.
    ASSERT_TRUE (overwriteInPlace (archive, readInt32 (fileBytes (archive), offsetPosition (5, 0)), zeros.getData(), zeros.getSize()));

    // The same pointer and unchanged bytes show that the bytes of a loaded font stay cached.
    EXPECT_EQ (cached, assets.getData ("overpass-regular.otf", size));
    EXPECT_PRED2 (sameBytes, overpass, entryBytes (cached, size));
    EXPECT_EQ (juce::String ("Overpass"), assets.loadFont ("overpass-regular.otf").getTypefaceName());
}

//==============================================================================
// Locating the archive

TEST (HBAssetManagerLocate, FindsTheArchiveOnlyWhenEveryFolderAndTheFileExist)
{
    // Each case builds a subset of the maker, product and appdata folders. The archive is found
    // only when the whole chain exists with the exact spelling and the file is there.
    const struct
    {
        const char* what;
        std::vector<const char*> folders;
        bool archiveFile;
        bool found;
    } cases[] {
        { "nothing",                    {},                                                  false, false },
        { "maker folder only",          { "Hollbrink" },                                     false, false },
        { "product folder only",        { "Hollbrink", "Hollbrink/Tovi" },                   false, false },
        { "appdata without archive",    { "Hollbrink", "Hollbrink/Tovi", "Hollbrink/Tovi/appdata" }, false, false },
        { "archive in place",           { "Hollbrink", "Hollbrink/Tovi", "Hollbrink/Tovi/appdata" }, true, true },
        { "other product's folder",     { "Hollbrink", "Hollbrink/Tovo", "Hollbrink/Tovo/appdata" }, false, false },
        { "wrong case",                 { "hollbrink", "hollbrink/tovi", "hollbrink/tovi/appdata" }, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TempFolder base;

        for (const auto* folder : c.folders)
            ASSERT_TRUE ((base / folder).createDirectory());

        const auto archive = base / "Hollbrink/Tovi/appdata/Assets.hba";

        // The empty archive is packed in the base folder and then moved to the expected path, so
        // the file really is an archive.
        if (c.archiveFile)
        {
            ASSERT_TRUE (packArchive (base, {}).moveFileTo (archive));
        }

        // Failure is reported as an empty string, not as a path.
        EXPECT_EQ (c.found ? archive.getFullPathName() : juce::String(), HBAssetManager::locateArchiveIn (base.path()));
    }

    // An empty juce::File as the base also gives an empty string.
    EXPECT_EQ (juce::String(), HBAssetManager::locateArchiveIn (juce::File()));
}

TEST (HBAssetManagerLocate, LooksInTheMachineWideDataFolders)
{
    const TempFolder machine;
    const TempFolder emptyMachine;
    // Two folders are joined with ':'. The first never holds an archive, so finding it in the
    // second shows later folders in the list are searched too.
    const ScopedEnvironment dataDirs ("XDG_DATA_DIRS", emptyMachine.path().getFullPathName() + ":"
                                                           + machine.path().getFullPathName());
    // Before the archive exists, no folder in the list yields one.
    EXPECT_EQ (juce::String(), HBAssetManager::locateArchive());

    const auto archive = machine / "Hollbrink/Tovi/appdata/Assets.hba";
    ASSERT_TRUE (archive.getParentDirectory().createDirectory());
    ASSERT_TRUE (packArchive (machine, {}).moveFileTo (archive));

    EXPECT_EQ (archive.getFullPathName(), HBAssetManager::locateArchive());
}

//==============================================================================
// Archives that cannot be used

namespace
{
    // This checks that a manager that is not open answers every accessor the same way: null data
    // with size 0, a null image and the default font.
    void expectEmpty (HBAssetManager& assets, const std::vector<std::string>& names)
    {
        EXPECT_FALSE (assets.isOpen());

        for (const auto& name : names)
        {
            SCOPED_TRACE (name);
            int size = -1;
            EXPECT_EQ (nullptr, assets.getData (name.c_str(), size));
            EXPECT_EQ (0, size);
            EXPECT_TRUE (assets.loadImage (name.c_str()).isNull());
            EXPECT_EQ (juce::Font(), assets.loadFont (name.c_str()));
        }
    }
}

TEST (HBAssetManagerAbsent, MissingProductFolderAndMissingArchiveBehaveAlike)
{
    const TempFolder noProduct;
    const TempFolder noArchive;
    ASSERT_TRUE ((noArchive / "Hollbrink/Tovi/appdata").createDirectory());
    const TempFolder archiveIsAFolder;
    // A folder is created where the archive file should be, so the path exists but is not a file.
    ASSERT_TRUE ((archiveIsAFolder / "Hollbrink/Tovi/appdata/Assets.hba").createDirectory());

    const std::vector<std::string> names { "background.png", "overpass-regular.otf", "" };

    const struct
    {
        const char* what;
        juce::String path;
    } cases[] {
        { "no product folder",       HBAssetManager::locateArchiveIn (noProduct.path()) },
        { "no archive in appdata",   HBAssetManager::locateArchiveIn (noArchive.path()) },
        { "archive path is a folder", HBAssetManager::locateArchiveIn (archiveIsAFolder.path()) },
        { "path of a missing file",  (noArchive / "Hollbrink/Tovi/appdata/Assets.hba").getFullPathName() },
        { "relative path",           "Assets.hba" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HBAssetManager assets (c.path);
        expectEmpty (assets, names);
    }
}

TEST (HBAssetManagerAbsent, DamagedHeaderOrIndexMakesTheArchiveAbsent)
{
    const TempFolder folder;
    const auto good = fileBytes (packArchive (folder, { { "a.png", bytesOf ("alpha") },
                                                        { "b.png", bytesOf ("bravo") } }, "good.hba"));
    // The index for two entries is the header plus two records. At 72 bytes each after a 32-byte
    // header, that is 176 bytes; the data adds 10 more, so the file is 186 bytes.
    const auto index = indexSize (2);

    const auto cut = [&] (int64_t length) { return juce::MemoryBlock (good.getData(), static_cast<size_t> (length)); };
    // Only the entry count changes, so the file length stays 186 bytes.
    const auto withCount = [&] (uint32_t count) { auto b = good; putUInt32 (b, 4, count); return b; };
    const auto withMagic = [&] (const char* magic) { auto b = good; b.copyFrom (magic, 0, 4); return b; };

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool opens;
    } cases[] {
        { "the intact archive",                    good,                       true },
        { "empty file",                            {},                         false },
        { "shorter than the magic",                cut (3),                    false },
        { "magic and count only",                  cut (8),                    false },
        { "shorter than the header",               cut (headerSize - 1),       false },
        { "index cut by one byte",                 cut (index - 1),            false },
        { "index whole, data cut",                 cut (index),                true },
        { "magic in the other byte order",         withMagic ("hbar"),         false },
        { "magic of another format",               withMagic ("\x89PNG"),      false },
        { "count one too high",                    withCount (3),              false },
        { "count 20000 (an index of 1.4 MB)",      withCount (20000),          false },
        { "count 0x7fffffff",                      withCount (0x7fffffffu),    false },
        { "count 0xffffffff",                      withCount (0xffffffffu),    false },
        { "count 2^29: 32 + 72 N is 32 in 32 bits", withCount (0x20000000u),    false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto archive = folder / "damaged.hba";
        // Each case overwrites the same file before a new manager opens it.
        ASSERT_TRUE (archive.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        HBAssetManager assets (archive.getFullPathName());
        EXPECT_EQ (c.opens, assets.isOpen());

        if (! c.opens)
            expectEmpty (assets, { "a.png", "b.png" });
    }
}

TEST (HBAssetManagerAbsent, EmptyArchiveOpensWithNoEntries)
{
    const TempFolder folder;
    HBAssetManager assets (packArchive (folder, {}).getFullPathName());

    EXPECT_TRUE (assets.isOpen());
    int size = -1;
    EXPECT_EQ (nullptr, assets.getData ("background.png", size));
    EXPECT_EQ (0, size);
    // An empty name finds nothing even in an archive that opened.
    EXPECT_EQ (nullptr, assets.getData ("", size));
}

//==============================================================================
// Entries that lie outside the file

TEST (HBAssetManagerDamagedEntries, AnEntryOutsideTheFileIsMissingAndOthersStillWork)
{
    // Three entries; the middle one gets each damaged offset and size in turn.
    const TempFolder folder;
    // The payloads are 11, 12 and 10 bytes, after a 248-byte index for three entries, so the file
    // is 281 bytes long.
    const auto good = fileBytes (packArchive (folder, { { "first", bytesOf ("first bytes") },
                                                        { "victim", bytesOf ("victim bytes") },
                                                        { "last", bytesOf ("last bytes") } }, "good.hba"));
    const auto length = static_cast<int32_t> (good.getSize());
    const auto intMin = std::numeric_limits<int32_t>::min();
    const auto intMax = std::numeric_limits<int32_t>::max();

    const struct
    {
        const char* what;
        int32_t offset, size;
        const char* expected; // bytes read, null: missing
    } cases[] {
        { "intact: offset and size as packed",    readInt32 (good, offsetPosition (3, 1)), 12, "victim bytes" },
        { "ends exactly at the end of the file",  length - 10, 10,                             "last bytes" },
        { "empty, at the end of the file",        length, 0,                                   "" },
        { "empty, at offset 0",                   0, 0,                                        "" },
        { "whole file",                           0, length,                                   "(whole file)" },
        { "one byte past the end",                length - 10, 11,                             nullptr },
        { "starts at the end",                    length, 1,                                   nullptr },
        { "starts past the end",                  length + 1, 0,                               nullptr },
        { "size -1",                              0, -1,                                       nullptr },
        { "size INT32_MIN",                       0, intMin,                                   nullptr },
        { "size INT32_MAX",                       0, intMax,                                   nullptr },
        { "offset -1",                            -1, 4,                                       nullptr },
        { "offset INT32_MIN",                     intMin, 4,                                   nullptr },
        { "offset + size overflows 32 bits",      intMax - 2, 16,                              nullptr },
        { "both INT32_MAX",                       intMax, intMax,                              nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto bytes = good;
        // Only entry 1's offset and size change, so the first and last entries keep their valid
        // records.
        putInt32 (bytes, offsetPosition (3, 1), c.offset);
        putInt32 (bytes, sizePosition (3, 1), c.size);
        const auto archive = folder / "damaged.hba";
        ASSERT_TRUE (archive.replaceWithData (bytes.getData(), bytes.getSize()));

        HBAssetManager assets (archive.getFullPathName());
        ASSERT_TRUE (assets.isOpen());

        // The look-up runs twice so that a missing entry must fail the same way on the second try.
        for (int attempt = 0; attempt < 2; ++attempt) // a missing entry is not cached either
        {
            int size = -1;
            const auto* data = assets.getData ("victim", size);

            if (c.expected == nullptr)
            {
                EXPECT_EQ (nullptr, data);
                EXPECT_EQ (0, size);
                EXPECT_TRUE (assets.loadImage ("victim").isNull());
                EXPECT_EQ (juce::Font(), assets.loadFont ("victim"));
            }
            else if (std::strcmp (c.expected, "(whole file)") == 0)
            {
                // A record covering the whole file must return the patched file byte for byte, its
                // own index included.
                EXPECT_PRED2 (sameBytes, bytes, entryBytes (data, size));
            }
            else
            {
                ASSERT_NE (nullptr, data);
                EXPECT_PRED2 (sameBytes, bytesOf (c.expected), entryBytes (data, size));
            }
        }

        // Neighbouring entries must still read correctly whatever the damaged record holds.
        EXPECT_PRED2 (sameBytes, bytesOf ("first bytes"), fetch (assets, "first"));
        EXPECT_PRED2 (sameBytes, bytesOf ("last bytes"), fetch (assets, "last"));
    }
}

TEST (HBAssetManagerDamagedEntries, FileShrunkAfterOpeningYieldsWhatCouldBeRead)
{
    // The entry lay inside the file when the index was read; the file is cut short in place
    // afterwards. The manager returns the block with the bytes that could still be read and zeros
    // after them.
    const TempFolder folder;
    const auto archive = packArchive (folder, { { "a", bytesOf ("0123456789") } });
    // The index is read here, while the entry still lies wholly inside the file.
    HBAssetManager assets (archive.getFullPathName());
    ASSERT_TRUE (assets.isOpen());

    // The file is shortened in place by 4 bytes under the open manager, which removes "6789" from
    // the end of the only entry.
    ASSERT_EQ (0, ::truncate (archive.getFullPathName().toRawUTF8(), static_cast<off_t> (archive.getSize() - 4)));

    int size = 0;
    const auto* data = assets.getData ("a", size);
    ASSERT_NE (nullptr, data);
    // The size still comes from the index read at open, so it stays 10 even though only 6 bytes
    // remain.
    ASSERT_EQ (10, size);
    EXPECT_PRED2 (sameBytes, bytesOf (std::string ("012345") + repeated ('\0', 4)), entryBytes (data, size));
}
