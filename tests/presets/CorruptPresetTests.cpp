// Preset data of every short length with random content, through decodePreset and through a scan
// of a real folder: nothing crashes, and exactly the data that the acceptance rule takes is used.

#include "presets/PresetFormat.h"
#include "presets/PresetLibrary.h"
#include "tests/presets/PresetTestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace PresetTestFiles;

namespace
{
    // Covers every length from empty to well past the 16-byte header plus a 49-byte parameter set.
    constexpr size_t maxLength = 80;

    // Random bytes of the given length. Some cases get the magic, and some also a total-length
    // field that is right or off by one, so that every branch of the rule is reached often.
    Bytes randomData (juce::Random& random, size_t length, int shape)
    {
        Bytes data (length);

        for (auto& byte : data)
            byte = static_cast<uint8_t> (random.nextInt (256));

        // Writes a little-endian word but stops at the end of the data, so short data gets a
        // cut-off magic or length field.
        const auto put32 = [&data] (size_t offset, uint32_t value)
        {
            for (size_t i = 0; i < 4 && offset + i < data.size(); ++i)
                data[offset + i] = static_cast<uint8_t> (value >> (8 * i));
        };

        // Shape 0 is pure random bytes, and shapes 1 to 3 start with the magic. Shape 2 adds the
        // exact total length at offset 12, and shape 3 a length one more, or, with 0xFFFFFFFF
        // wrapping, one less.
        if (shape >= 1)
            put32 (0, PresetFormat::magic);

        if (shape == 2)
            put32 (12, static_cast<uint32_t> (length));

        if (shape == 3)
            put32 (12, static_cast<uint32_t> (length) + (random.nextBool() ? 1u : 0xFFFFFFFFu));

        return data;
    }

    // The rule, restated on its own.
    std::optional<Bytes> expectedPayload (const Bytes& data, int32_t legacyPresetLength)
    {
        // Fewer than four bytes never decode, under either branch.
        if (data.size() < 4)
            return std::nullopt;

        // Assembles a little-endian word; callers check the size before reading at an offset.
        const auto word = [&data] (size_t offset)
        {
            return static_cast<uint32_t> (data[offset]) | static_cast<uint32_t> (data[offset + 1]) << 8
                 | static_cast<uint32_t> (data[offset + 2]) << 16 | static_cast<uint32_t> (data[offset + 3]) << 24;
        };

        // Data starting with the magic needs at least one payload byte after the 16-byte header
        // and a length field equal to the whole size; everything after the header is the payload.
        if (word (0) == 0x486C626B)
        {
            if (data.size() < 17 || word (12) != data.size())
                return std::nullopt;

            return Bytes (data.begin() + 16, data.end());
        }

        // Other data passes whole when the legacy length is -1 or equals its size exactly, so a
        // negative other than -1 never matches.
        if (legacyPresetLength == -1 || static_cast<int64_t> (data.size()) == legacyPresetLength)
            return data;

        return std::nullopt;
    }
}

TEST (PresetCorruptInput, RandomDataFollowsTheAcceptanceRule)
{
    // A fixed seed makes any failure repeat.
    juce::Random random (20240611);
    int accepted = 0, cases = 0;

    for (int round = 0; round < 25; ++round)
    {
        for (size_t length = 0; length <= maxLength; ++length)
        {
            for (int shape = 0; shape < 4; ++shape)
            {
                const auto data = randomData (random, length, shape);

                // 4919 is the default legacy length (see
                // DecodingUsesTheLibraryLegacyLengthByDefault), -1 accepts any headerless size,
                // and the data's own length accepts headerless data of exactly that size.
                for (const int32_t legacy : { 4919, -1, static_cast<int32_t> (length) })
                {
                    ++cases;
                    const auto result = decodePreset (data.data(), data.size(), legacy);
                    const auto expected = expectedPayload (data, legacy);
                    ASSERT_EQ (result.has_value(), expected.has_value()) << "length " << length << ", shape " << shape << ", legacy " << legacy;

                    if (result.has_value())
                    {
                        ++accepted;
                        ASSERT_EQ (bytesOf (*result), *expected);
                    }
                }
            }
        }
    }

    EXPECT_GT (cases, 20000);
    EXPECT_GT (accepted, cases / 10);   // the accepting branches were reached, not only refusals
}

TEST (PresetCorruptInput, AScanListsExactlyTheAcceptedFiles)
{
    TempFolder temp;
    const auto machine = temp / "machine";
    const auto category = machine.getChildFile ("Hollbrink/Tovi/Factory Presets/01_Fuzz");
    category.createDirectory();

    juce::Random random (77);
    std::vector<std::string> expectedNames;
    std::vector<Bytes> expectedPayloads;
    int fileNumber = 0;

    for (int round = 0; round < 3; ++round)
    {
        for (size_t length = 0; length <= maxLength; ++length)
        {
            for (int shape = 0; shape < 4; ++shape)
            {
                const auto data = randomData (random, length, shape);
                // Zero-padded four-digit numbers make name order the creation order in which
                // expectedNames is built.
                const auto name = juce::String (fileNumber++).paddedLeft ('0', 4);
                writeFile (category.getChildFile ("f_" + name + ".tovipreset"), blockOf (data));

                // The scan uses the library's legacy length, so the expected list does too.
                if (const auto payload = expectedPayload (data, PresetFormat::legacyPresetLength))
                {
                    expectedNames.push_back (name.toStdString());
                    expectedPayloads.push_back (*payload);
                }
            }
        }
    }

    PresetLibrary library (temp / "user", machine);
    library.rescan();
    ASSERT_EQ (library.categories.size(), 2);

    std::vector<std::string> listed;

    for (const auto& preset : library.categories[0].presets)
        listed.push_back (preset.name.toStdString());

    // Files are written as "f_0000" and so on but listed without the "f_", so the scan drops the
    // prefix up to the underscore, as it does for "01_General".
    EXPECT_EQ (listed, expectedNames);
    ASSERT_FALSE (expectedNames.empty());

    for (int p = 0; p < library.categories[0].presets.size(); ++p)
    {
        // Each listed file is read again and decoded with the default legacy length, and it must
        // give the payload the restated rule predicts.
        const auto bytes = library.readPresetFile (0, p);
        ASSERT_TRUE (bytes.has_value());
        const auto payload = decodePreset (*bytes);
        ASSERT_TRUE (payload.has_value());
        EXPECT_EQ (bytesOf (*payload), expectedPayloads[static_cast<size_t> (p)]);
    }
}
