// The preset file format: the header written by encodePreset, the acceptance rule of
// decodePreset, the file name and the whole-file read.

#include "presets/PresetFormat.h"
#include "tests/presets/PresetTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

using namespace PresetTestFiles;

namespace
{
    // Low byte first, on any machine.
    void appendLittleEndian32 (Bytes& bytes, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back (static_cast<uint8_t> (value >> (8 * i)));
    }

    // A header with the given fields followed by `payloadSize` bytes 0xA0, 0xA1, ...
    Bytes headered (size_t payloadSize, uint32_t lengthField, uint32_t magic = 0x486C626B,
                    uint32_t pluginCode = 0x5771797A, uint32_t formatWord = 0x01000000)
    {
        // Writes magic, plugin code, format word and length field in that order, each
        // little-endian, ahead of a recognisable payload; the defaults give a header the decoder
        // accepts.
        Bytes bytes;
        appendLittleEndian32 (bytes, magic);
        appendLittleEndian32 (bytes, pluginCode);
        appendLittleEndian32 (bytes, formatWord);
        appendLittleEndian32 (bytes, lengthField);

        // The cast wraps the byte values past 0xFF, so long payloads repeat their pattern.
        for (size_t i = 0; i < payloadSize; ++i)
            bytes.push_back (static_cast<uint8_t> (0xA0 + i));

        return bytes;
    }

    // The correct length field counts header and payload, so headered (49) carries 65.
    Bytes headered (size_t payloadSize)
    {
        return headered (payloadSize, static_cast<uint32_t> (payloadSize + 16));
    }

    Bytes payloadOf (const Bytes& file)
    {
        return Bytes (file.begin() + 16, file.end());
    }

    // Fills the bytes with first + 7i, cut to a byte.
    Bytes headerless (size_t size, uint8_t first = 0x11)
    {
        Bytes bytes (size);

        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t> (first + i * 7);

        return bytes;
    }

    // Turns an accepted payload into a byte vector, so acceptance and content compare against an
    // optional<Bytes> in one EXPECT_EQ.
    std::optional<Bytes> decoded (const Bytes& data, int32_t legacyPresetLength)
    {
        if (const auto result = decodePreset (data.data(), data.size(), legacyPresetLength))
            return bytesOf (*result);

        return std::nullopt;
    }
}

TEST (PresetFormat, ASavedPresetIsTheSixteenByteHeaderAndTheParameterSet)
{
    const auto parameterSet = payload (0x30, 49);
    auto block = parameterSet;
    // encodePreset changes the block in place, putting the header in front.
    encodePreset (block);

    // The header exactly as it lies on disk: magic, plugin code, format word, then the total
    // length 0x41 = 65 = 16 + 49, each field little-endian.
    const Bytes expectedHeader { 'k', 'b', 'l', 'H', 'z', 'y', 'q', 'W',
                                 0x00, 0x00, 0x00, 0x01,
                                 0x41, 0x00, 0x00, 0x00 };
    const auto bytes = bytesOf (block);
    ASSERT_EQ (bytes.size(), 65u);
    EXPECT_EQ (Bytes (bytes.begin(), bytes.begin() + 16), expectedHeader);
    EXPECT_EQ (Bytes (bytes.begin() + 16, bytes.end()), bytesOf (parameterSet));

    // decodePreset, with its default legacy length, accepts what encodePreset writes.
    const auto back = decodePreset (block);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (bytesOf (*back), bytesOf (parameterSet));
}

TEST (PresetFormat, EncodingPutsTheTotalLengthInFrontOfAnUnchangedPayload)
{
    // 70000 is over 65535, so the length field must use more than its two low bytes.
    for (const size_t n : { size_t (1), size_t (49), size_t (57), size_t (240), size_t (70000) })
    {
        SCOPED_TRACE ("payload of " + std::to_string (n) + " bytes");
        const auto original = payload (7, n);
        auto block = original;
        encodePreset (block);

        const auto bytes = bytesOf (block);
        ASSERT_EQ (bytes.size(), n + 16);
        EXPECT_EQ (std::string (bytes.begin(), bytes.begin() + 8), "kblHzyqW");

        Bytes expectedLength;
        appendLittleEndian32 (expectedLength, static_cast<uint32_t> (n + 16));
        EXPECT_EQ (Bytes (bytes.begin() + 12, bytes.begin() + 16), expectedLength);
        EXPECT_EQ (Bytes (bytes.begin() + 16, bytes.end()), bytesOf (original));

        const auto back = decodePreset (block);
        ASSERT_TRUE (back.has_value());
        EXPECT_EQ (bytesOf (*back), bytesOf (original));
    }
}

TEST (PresetFormat, EncodingWritesTheGivenFormatWord)
{
    auto block = payload (1, 3);
    // The word 0x04030201 lands in bytes 8 to 11 as 01 02 03 04, which shows both the offset and
    // the byte order.
    encodePreset (block, 0x04030201);
    const auto bytes = bytesOf (block);
    EXPECT_EQ (Bytes (bytes.begin() + 8, bytes.begin() + 12), (Bytes { 0x01, 0x02, 0x03, 0x04 }));
}

TEST (PresetFormat, DecodingAppliesTheOneAcceptanceRule)
{
    const auto magicBigEndian = headered (49, 65, 0x6B626C48);   // "Hlbk" on disk: not the magic
    const auto emptyHeader = headered (0);

    struct Case
    {
        const char* what;
        Bytes data;
        int32_t legacyPresetLength;
        std::optional<Bytes> payload;
    };

    // Fewer than 4 bytes never decode. Data starting with the magic needs more than 16 bytes and a
    // length field equal to the size, whatever its plugin code and format word. Anything else
    // decodes as itself only when the legacy length is -1 or equals its size.
    const Case cases[] = {
        { "empty", {}, 4919, std::nullopt },
        { "one byte", { 'k' }, 4919, std::nullopt },
        { "two bytes", { 'k', 'b' }, 4919, std::nullopt },
        { "three bytes", { 'k', 'b', 'l' }, 4919, std::nullopt },
        { "three bytes, any legacy length", { 'k', 'b', 'l' }, -1, std::nullopt },
        { "empty, any legacy length", {}, -1, std::nullopt },
        { "the magic alone", { 'k', 'b', 'l', 'H' }, 4919, std::nullopt },
        { "the magic alone, any legacy length", { 'k', 'b', 'l', 'H' }, -1, std::nullopt },
        { "a header cut off before its length field", Bytes (emptyHeader.begin(), emptyHeader.begin() + 12), 4919, std::nullopt },
        { "a header cut off inside its length field", Bytes (emptyHeader.begin(), emptyHeader.begin() + 15), -1, std::nullopt },
        { "a header with an empty payload", headered (0), 4919, std::nullopt },
        { "a header with an empty payload, any legacy length", headered (0), -1, std::nullopt },
        { "one payload byte", headered (1), 4919, payloadOf (headered (1)) },
        { "a 49-byte parameter set", headered (49), 4919, payloadOf (headered (49)) },
        { "length field one more than the data", headered (49, 66), 4919, std::nullopt },
        { "length field one less than the data", headered (49, 64), 4919, std::nullopt },
        { "length field one less, any legacy length", headered (49, 64), -1, std::nullopt },
        { "length field counting the payload only", headered (49, 49), 4919, std::nullopt },
        { "length field zero", headered (49, 0), 4919, std::nullopt },
        { "length field all ones", headered (49, 0xFFFFFFFF), 4919, std::nullopt },
        { "a foreign plugin code", headered (49, 65, 0x486C626B, 0x41424344), 4919, payloadOf (headered (49)) },
        { "another format word", headered (49, 65, 0x486C626B, 0x5771797A, 0x7), 4919, payloadOf (headered (49)) },
        { "headerless, 4919 bytes", headerless (4919), 4919, headerless (4919) },
        { "headerless, 4918 bytes", headerless (4918), 4919, std::nullopt },
        { "headerless, 4920 bytes", headerless (4920), 4919, std::nullopt },
        { "headerless, 65 bytes", headerless (65), 4919, std::nullopt },
        { "headerless, 4 bytes, any legacy length", headerless (4), -1, headerless (4) },
        { "headerless, 4918 bytes, any legacy length", headerless (4918), -1, headerless (4918) },
        { "headerless, 4 bytes, another legacy length", headerless (4), 4, headerless (4) },
        { "headerless, negative legacy length other than -1", headerless (4), -2, std::nullopt },
        { "magic bytes in the wrong order, 65 bytes", magicBigEndian, 4919, std::nullopt },
        { "magic bytes in the wrong order, any legacy length", magicBigEndian, -1, magicBigEndian },
        { "4919 bytes starting with the magic and a wrong length field", headered (4903, 12), 4919, std::nullopt },
        { "4919 bytes starting with the magic and the right length field", headered (4903), 4919, payloadOf (headered (4903)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both the acceptance and the payload must match in one comparison.
        EXPECT_EQ (decoded (c.data, c.legacyPresetLength), c.payload);
    }
}

TEST (PresetFormat, DecodingUsesTheLibraryLegacyLengthByDefault)
{
    EXPECT_TRUE (decodePreset (blockOf (headerless (4919))).has_value());
    EXPECT_FALSE (decodePreset (blockOf (headerless (4920))).has_value());
    // A null pointer with a nonzero size is refused, not read.
    EXPECT_FALSE (decodePreset (nullptr, 20).has_value());
}

TEST (PresetFormat, AFileNameIsTheNameAFullStopAndTheExtension)
{
    EXPECT_EQ (presetFileName ("Wide Room"), "Wide Room.tovipreset");
    EXPECT_EQ (presetFileName ("Mix v1.2"), "Mix v1.2.tovipreset");
    // The second argument replaces the default extension.
    EXPECT_EQ (presetFileName ("Night", "other"), "Night.other");
}

TEST (PresetFormat, ReadingAFileDeliversAllOfItOrNothing)
{
    TempFolder temp;
    // maxFileSize is the largest file the read delivers.
    const auto limit = static_cast<size_t> (PresetFormat::maxFileSize);

    const auto small = temp / "small.tovipreset";
    writeFile (small, blockOf (headered (49)));
    const auto empty = temp / "empty.tovipreset";
    writeFile (empty, {});
    const auto atLimit = temp / "at-limit.tovipreset";
    // headered (limit - 16) makes exactly limit bytes, and limit - 15 makes one byte over.
    writeFile (atLimit, blockOf (headered (limit - 16)));
    const auto overLimit = temp / "over-limit.tovipreset";
    writeFile (overLimit, blockOf (headered (limit - 15)));
    const auto folder = temp / "folder.tovipreset";
    folder.createDirectory();
    const auto link = temp / "link.tovipreset";
    // The link points to the small file, and the read below must follow it.
    ASSERT_TRUE (small.createSymbolicLink (link, false));
    const auto pipe = temp / "pipe.tovipreset";
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);

    EXPECT_EQ (readPresetFileData (small).value_or (juce::MemoryBlock()).getSize(), 65u);
    EXPECT_EQ (bytesOf (readPresetFileData (small).value_or (juce::MemoryBlock())), headered (49));
    EXPECT_EQ (bytesOf (readPresetFileData (link).value_or (juce::MemoryBlock())), headered (49));

    ASSERT_TRUE (readPresetFileData (empty).has_value());
    EXPECT_EQ (readPresetFileData (empty)->getSize(), 0u);

    ASSERT_TRUE (readPresetFileData (atLimit).has_value());
    EXPECT_EQ (readPresetFileData (atLimit)->getSize(), limit);

    // Nothing, and why: a pipe would block for ever if it were opened.
    const struct { juce::File file; PresetFileFailure failure; } refused[] {
        { overLimit, PresetFileFailure::tooLarge },
        { folder, PresetFileFailure::unreadable },
        { pipe, PresetFileFailure::unreadable },
        { temp / "missing.tovipreset", PresetFileFailure::unreadable },
        { juce::File(), PresetFileFailure::unreadable },
    };

    for (const auto& r : refused)
    {
        SCOPED_TRACE (r.file.getFileName());
        // Starting from none shows that each refusal sets its reason.
        auto failure = PresetFileFailure::none;
        EXPECT_FALSE (readPresetFileData (r.file, &failure).has_value());
        EXPECT_EQ (failure, r.failure);
    }

    // Starting from a failure shows that a successful read resets it to none.
    auto failure = PresetFileFailure::tooLarge;
    EXPECT_TRUE (readPresetFileData (small, &failure).has_value());
    EXPECT_EQ (failure, PresetFileFailure::none);
}

TEST (PresetFormat, ReadingAPayloadChecksTheBytesAndSaysWhyItRefusesThem)
{
    TempFolder temp;
    const auto good = temp / "good.tovipreset";
    writeFile (good, blockOf (headered (49)));
    auto wrongLength = headered (49);
    // Byte 12 is the low byte of the length field; 66 is one more than the 65-byte file.
    wrongLength[12] = 66;
    const auto corrupt = temp / "corrupt.tovipreset";
    writeFile (corrupt, blockOf (wrongLength));
    const auto tooLarge = temp / "large.tovipreset";
    // headered (maxFileSize) is maxFileSize + 16 bytes, over the limit.
    writeFile (tooLarge, blockOf (headered ((size_t) PresetFormat::maxFileSize)));

    auto failure = PresetFileFailure::unreadable;
    // A valid file yields its 49-byte payload without the header.
    const auto payload = readPresetPayload (good, PresetFormat::legacyPresetLength, &failure);
    ASSERT_TRUE (payload.has_value());
    EXPECT_EQ (payload->getSize(), 49u);
    EXPECT_EQ (failure, PresetFileFailure::none);

    // Reusing failure shows that each call overwrites the previous reason.
    EXPECT_FALSE (readPresetPayload (corrupt, PresetFormat::legacyPresetLength, &failure).has_value());
    // A file that reads but fails the acceptance rule is reported as notAPreset, apart from read
    // failures.
    EXPECT_EQ (failure, PresetFileFailure::notAPreset);
    EXPECT_FALSE (readPresetPayload (tooLarge, PresetFormat::legacyPresetLength, &failure).has_value());
    EXPECT_EQ (failure, PresetFileFailure::tooLarge);
    EXPECT_FALSE (readPresetPayload (temp / "missing.tovipreset", PresetFormat::legacyPresetLength, &failure).has_value());
    EXPECT_EQ (failure, PresetFileFailure::unreadable);
}

TEST (PresetFormat, AnUnreadableFileDeliversNothing)
{
    // A privileged user can read a file whose permission bits are all zero, so the check runs
    // without privileges.
    runAsUnprivilegedUser ([]
    {
        TempFolder temp;
        const auto file = temp / "locked.tovipreset";
        writeFile (file, blockOf (headered (49)));
        // Mode 0 removes every permission from the file.
        ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0), 0);
        auto failure = PresetFileFailure::none;
        EXPECT_FALSE (readPresetFileData (file, &failure).has_value());
        EXPECT_EQ (failure, PresetFileFailure::unreadable);
    });
}
