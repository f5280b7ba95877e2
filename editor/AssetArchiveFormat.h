#pragma once

#include <cstdint>
#include <cstring>

// Layout of the asset archive ("Assets.hba"), shared by the asset manager that reads it and the
// hba-pack tool that writes it. Plain C++ with no JUCE, so the packer builds without the framework.
//
// All integers are 32-bit little-endian.
//
//   offset          size    field
//   0               4       magic: "hbar" as one integer with 'h' most significant (bytes r a b h)
//   4               4       entry count N (unsigned)
//   8               24      reserved, written as zeros, never read
//   32              64 * N  entry names: NUL-terminated, at most 63 bytes, one 64-byte field each
//   32 + 64 N       4 * N   entry offsets (signed): position of the entry's data in the file
//   32 + 68 N       4 * N   entry sizes (signed): length of the entry's data
//   anywhere        ...     entry data, unchanged bytes of image and font files, in any order
//
// The index is the first 32 + 72 N bytes of the file.
namespace AssetArchiveFormat
{
    constexpr std::uint32_t magic = 0x68626172u; // 'h' 'b' 'a' 'r'
    constexpr std::int64_t headerSize = 32;
    constexpr std::int64_t entryCountPosition = 4;
    constexpr std::int64_t nameFieldSize = 64;
    constexpr std::int64_t maxNameLength = nameFieldSize - 1;
    constexpr std::int64_t fieldSize = 4; // one offset or size
    constexpr std::int64_t indexBytesPerEntry = nameFieldSize + 2 * fieldSize;

    // Every position below is counted from the start of the file, which is also the start of the
    // index. The count is 64-bit so that no N read from a file can overflow the arithmetic.
    constexpr std::int64_t indexSize (std::int64_t entryCount) noexcept          { return headerSize + indexBytesPerEntry * entryCount; }
    constexpr std::int64_t namePosition (std::int64_t entry) noexcept            { return headerSize + nameFieldSize * entry; }
    constexpr std::int64_t offsetPosition (std::int64_t entryCount, std::int64_t entry) noexcept
    {
        return headerSize + nameFieldSize * entryCount + fieldSize * entry;
    }
    constexpr std::int64_t sizePosition (std::int64_t entryCount, std::int64_t entry) noexcept
    {
        return headerSize + (nameFieldSize + fieldSize) * entryCount + fieldSize * entry;
    }

    inline std::uint32_t readUInt32 (const unsigned char* bytes) noexcept
    {
        return static_cast<std::uint32_t> (bytes[0])
             | static_cast<std::uint32_t> (bytes[1]) << 8
             | static_cast<std::uint32_t> (bytes[2]) << 16
             | static_cast<std::uint32_t> (bytes[3]) << 24;
    }

    inline std::int32_t readInt32 (const unsigned char* bytes) noexcept
    {
        const auto value = readUInt32 (bytes);
        std::int32_t result;
        std::memcpy (&result, &value, sizeof (result));
        return result;
    }

    inline void writeUInt32 (unsigned char* bytes, std::uint32_t value) noexcept
    {
        bytes[0] = static_cast<unsigned char> (value & 0xffu);
        bytes[1] = static_cast<unsigned char> ((value >> 8) & 0xffu);
        bytes[2] = static_cast<unsigned char> ((value >> 16) & 0xffu);
        bytes[3] = static_cast<unsigned char> ((value >> 24) & 0xffu);
    }

    inline void writeInt32 (unsigned char* bytes, std::int32_t value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        writeUInt32 (bytes, bits);
    }
}
