/*
 * Wraps and unwraps preset payloads. encodePreset puts a header of four little-endian words in
 * front of the payload: magic, plugin code, format word and total length. decodePreset takes the
 * header off after checking the length word against the size, or accepts a headerless legacy file
 * whose size is allowed. readPresetFileData loads a regular file no larger than maxFileSize and
 * can report through whyNot why it failed. readPresetPayload chains the two.
 */
#include "presets/PresetFormat.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace
{
    uint32_t readLittleEndian32 (const uint8_t* bytes) noexcept
    {
        return juce::ByteOrder::littleEndianInt (bytes);
    }

    void writeLittleEndian32 (uint32_t value, uint8_t* destination) noexcept
    {
        // Byte i holds bits 8i to 8i+7, so 0x01020304 is written as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            destination[i] = static_cast<uint8_t> (value >> (8 * i));
    }

    // Only regular files are read: opening a named pipe would block until a writer appears,
    // and a folder has no content to read.
    bool isRegularFile (const juce::File& file)
    {
       #if JUCE_WINDOWS
        return file.existsAsFile();
       #else
        struct stat info {};
        return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
       #endif
    }
}

void encodePreset (juce::MemoryBlock& block, int32_t formatWord)
{
    // The length counts header plus payload, so it equals the whole file size that decodePreset
    // compares it with.
    const auto totalLength = static_cast<uint32_t> (block.getSize() + PresetFormat::headerSize);

    // Magic then plugin code, each little-endian: the bytes "kblH" then "zyqW".
    uint8_t header[PresetFormat::headerSize];
    writeLittleEndian32 (PresetFormat::magic, header);
    writeLittleEndian32 (PresetFormat::pluginCode, header + 4);
    writeLittleEndian32 (static_cast<uint32_t> (formatWord), header + 8);
    writeLittleEndian32 (totalLength, header + 12);

    // Inserting at offset 0 shifts the payload behind the header.
    block.insert (header, sizeof (header), 0);
}

std::optional<juce::MemoryBlock> decodePreset (const void* data, size_t numBytes, int32_t legacyPresetLength)
{
    // Fewer than 4 bytes cannot hold the magic word, and such input is refused even as legacy
    // data.
    if (data == nullptr || numBytes < 4)
        return std::nullopt;

    const auto* bytes = static_cast<const uint8_t*> (data);

    if (readLittleEndian32 (bytes) == PresetFormat::magic)
    {
        // The length field is only read once the header is known to be complete.
        if (numBytes <= PresetFormat::headerSize
            || static_cast<uint64_t> (readLittleEndian32 (bytes + 12)) != static_cast<uint64_t> (numBytes))
            return std::nullopt;

        return juce::MemoryBlock (bytes + PresetFormat::headerSize, numBytes - PresetFormat::headerSize);
    }

    // anyLegacyLength accepts any size; a non-negative length must equal the size exactly, and any
    // other negative value refuses all legacy data.
    const bool lengthAccepted = legacyPresetLength == PresetFormat::anyLegacyLength
                             || (legacyPresetLength >= 0
                                 && static_cast<uint64_t> (legacyPresetLength) == static_cast<uint64_t> (numBytes));

    if (! lengthAccepted)
        return std::nullopt;

    // Legacy bytes are the payload as they stand.
    return juce::MemoryBlock (data, numBytes);
}

std::optional<juce::MemoryBlock> decodePreset (const juce::MemoryBlock& data, int32_t legacyPresetLength)
{
    return decodePreset (data.getData(), data.getSize(), legacyPresetLength);
}

juce::String presetFileName (const juce::String& presetName, const juce::String& extension)
{
    return presetName + "." + extension;
}

std::optional<juce::MemoryBlock> readPresetFileData (const juce::File& file, PresetFileFailure* whyNot)
{
    auto failure = PresetFileFailure::unreadable;
    // The guard writes `failure` on every return, and `failure` starts as unreadable, so each
    // early exit reports that.
    const juce::ScopeGuard report { [&] { if (whyNot != nullptr) *whyNot = failure; } };

    if (! isRegularFile (file))
        return std::nullopt;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return std::nullopt;

    const auto size = in.getTotalLength();

    // An oversized file reports tooLarge instead of unreadable.
    if (size > PresetFormat::maxFileSize)
        failure = PresetFileFailure::tooLarge;

    if (size < 0 || size > PresetFormat::maxFileSize)
        return std::nullopt;

    juce::MemoryBlock data;

    // An empty file skips the read and succeeds with an empty block; a short read fails.
    if (size > 0 && static_cast<int64_t> (in.readIntoMemoryBlock (data, static_cast<ssize_t> (size))) != size)
        return std::nullopt;

    failure = PresetFileFailure::none;
    return data;
}

std::optional<juce::MemoryBlock> readPresetPayload (const juce::File& file, int32_t legacyPresetLength,
                                                    PresetFileFailure* whyNot)
{
    const auto bytes = readPresetFileData (file, whyNot);

    if (! bytes.has_value())
        return std::nullopt;

    auto payload = decodePreset (*bytes, legacyPresetLength);

    // Read failures keep the reason readPresetFileData gave; only a failed decode reports
    // notAPreset.
    if (! payload.has_value() && whyNot != nullptr)
        *whyNot = PresetFileFailure::notAPreset;

    return payload;
}
