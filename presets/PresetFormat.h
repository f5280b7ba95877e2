#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

// The preset file: a 16-byte header followed by the payload (the parameter set in preset mode).
// All header integers are 32-bit little-endian:
//
//   offset 0   magic          0x486C626B ('Hlbk', the bytes "kblH" on disk)
//   offset 4   plugin code    0x5771797A ('Wqyz', the bytes "zyqW" on disk), never examined
//   offset 8   format word    written as 0x01000000, never examined
//   offset 12  total length   length of the whole file, header included
//   offset 16  payload
//
// Older presets are a bare payload without header; they are recognised by their exact length.
namespace PresetFormat
{
    constexpr uint32_t magic = 0x486C626B;
    constexpr uint32_t pluginCode = 0x5771797A;
    constexpr int32_t formatWord = 0x01000000;
    constexpr size_t headerSize = 16;

    // The only accepted length of headerless data; -1 accepts headerless data of any length.
    constexpr int32_t legacyPresetLength = 4919;
    constexpr int32_t anyLegacyLength = -1;

    // The preset file extension, without the full stop.
    constexpr const char* fileExtension = "tovipreset";

    // Preset files larger than this are refused without being read, so a stray large file in a
    // preset folder cannot exhaust memory. Real presets are 65 bytes.
    constexpr int64_t maxFileSize = 1024 * 1024;
}

// Puts the preset header in front of the payload held in `block`: the block grows by 16 bytes
// and the payload moves up unchanged.
void encodePreset (juce::MemoryBlock& block, int32_t formatWord = PresetFormat::formatWord);

// The one acceptance rule for preset bytes. Returns the payload, or nothing when the data is
// refused:
// - fewer than 4 bytes: refused;
// - starting with the magic: accepted when there are at least 17 bytes and the total-length
//   field equals the data's length; the payload is everything after the header;
// - otherwise: accepted whole when legacyPresetLength is -1 or equals the data's length.
std::optional<juce::MemoryBlock> decodePreset (const void* data, size_t numBytes,
                                               int32_t legacyPresetLength = PresetFormat::legacyPresetLength);

std::optional<juce::MemoryBlock> decodePreset (const juce::MemoryBlock& data,
                                               int32_t legacyPresetLength = PresetFormat::legacyPresetLength);

// The file name of a preset: its name, a full stop and the extension ("Wide Room.tovipreset").
juce::String presetFileName (const juce::String& presetName,
                             const juce::String& extension = PresetFormat::fileExtension);

// Why a preset file delivered nothing.
enum class PresetFileFailure
{
    none,
    unreadable,   // missing, not a regular file (a folder, a pipe), not permitted, or shorter than its size
    tooLarge,     // larger than PresetFormat::maxFileSize
    notAPreset    // read whole, but refused by decodePreset
};

// Reads a whole preset file. Nothing when the file is missing, is not a regular file (a folder,
// a pipe), cannot be opened, is larger than PresetFormat::maxFileSize or delivers fewer bytes than
// its size; `whyNot`, when given, learns which (PresetFileFailure::none after a read). The bytes
// still have to pass decodePreset.
std::optional<juce::MemoryBlock> readPresetFileData (const juce::File& file, PresetFileFailure* whyNot = nullptr);

// A preset file's payload: the file read with readPresetFileData and checked with decodePreset.
std::optional<juce::MemoryBlock> readPresetPayload (const juce::File& file,
                                                    int32_t legacyPresetLength = PresetFormat::legacyPresetLength,
                                                    PresetFileFailure* whyNot = nullptr);
