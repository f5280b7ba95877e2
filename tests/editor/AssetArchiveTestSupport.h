#pragma once

// Helpers for the asset archive tests: running the real packer, reading and patching archive bytes
// in place, and making small real image files.
//
// The archive layout is written out here on purpose instead of taken from the product's format
// header, so that the tests check the files against the layout itself.

#include "AssetTestPaths.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace AssetArchiveTest
{
    // Layout of "Assets.hba".
    constexpr int64_t headerSize = 32;
    constexpr int64_t nameField = 64;
    inline int64_t indexSize (int64_t n)                 { return headerSize + 72 * n; }
    inline int64_t namePosition (int64_t i)              { return headerSize + nameField * i; }
    inline int64_t offsetPosition (int64_t n, int64_t i) { return headerSize + 64 * n + 4 * i; }
    inline int64_t sizePosition (int64_t n, int64_t i)   { return headerSize + 68 * n + 4 * i; }

    using ToolRun = ProcessRun;
    inline ToolRun run (const juce::StringArray& command) { return runProcess (command); }

    // hba-pack OUT.hba NAME=FILE...
    inline ToolRun runPacker (const juce::File& archive, const juce::StringArray& entries)
    {
        juce::StringArray command { AssetTestPaths::packer, archive.getFullPathName() };
        command.addArray (entries);
        return run (command);
    }

    // Writes `bytes` as the whole content of `file`; unlike File::replaceWithData, an empty block
    // gives an empty file rather than none.
    inline bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (out.failedToOpen() || (bytes.getSize() > 0 && ! out.write (bytes.getData(), bytes.getSize())))
            return false;

        out.flush();
        return out.getStatus().wasOk();
    }

    struct Entry
    {
        std::string name;
        juce::MemoryBlock bytes;
    };

    inline juce::MemoryBlock bytesOf (const std::string& text)
    {
        return { text.data(), text.size() };
    }

    // Writes each entry's bytes to a file of its own in `folder` and packs them, in order, with the
    // real packer into folder/<archiveName>. Returns the archive, or a nonexistent file when the
    // packer failed.
    inline juce::File packArchive (const TempFolder& folder, const std::vector<Entry>& entries,
                                   const juce::String& archiveName = "Assets.hba")
    {
        juce::StringArray arguments;
        int count = 0;

        for (const auto& entry : entries)
        {
            const auto source = folder / ("entry-" + juce::String (count++));
            writeFile (source, entry.bytes);
            arguments.add (juce::String (entry.name) + "=" + source.getFullPathName());
        }

        const auto archive = folder / archiveName;
        const auto result = runPacker (archive, arguments);
        return result.exitCode == 0 ? archive : folder / "packer-failed";
    }

    // The bytes of an archive holding `entries` in order, written here rather than by the packer,
    // for tests that make thousands of archives.
    inline juce::MemoryBlock archiveBytes (const std::vector<Entry>& entries)
    {
        const auto n = static_cast<int64_t> (entries.size());
        juce::MemoryBlock bytes (static_cast<size_t> (indexSize (n)), true);
        bytes.copyFrom ("rabh", 0, 4);
        auto* data = static_cast<unsigned char*> (bytes.getData());

        for (int i = 0; i < 4; ++i)
            data[4 + i] = static_cast<unsigned char> ((static_cast<uint64_t> (n) >> (8 * i)) & 0xffu);

        for (int64_t i = 0; i < n; ++i)
        {
            const auto& entry = entries[static_cast<size_t> (i)];
            const auto offset = static_cast<uint32_t> (bytes.getSize());
            const auto size = static_cast<uint32_t> (entry.bytes.getSize());
            bytes.copyFrom (entry.name.data(), static_cast<int> (namePosition (i)), entry.name.size());

            for (int k = 0; k < 4; ++k)
            {
                bytes[static_cast<int> (offsetPosition (n, i)) + k] = static_cast<char> ((offset >> (8 * k)) & 0xffu);
                bytes[static_cast<int> (sizePosition (n, i)) + k] = static_cast<char> ((size >> (8 * k)) & 0xffu);
            }

            bytes.append (entry.bytes.getData(), entry.bytes.getSize());
        }

        return bytes;
    }

    // Equal contents; unlike MemoryBlock's operator==, also for two empty blocks without data.
    inline bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize()
            && (a.getSize() == 0 || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
    }

    inline juce::MemoryBlock fileBytes (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }

    inline uint32_t readUInt32 (const juce::MemoryBlock& bytes, int64_t position)
    {
        const auto* p = static_cast<const unsigned char*> (bytes.getData()) + position;
        return static_cast<uint32_t> (p[0]) | static_cast<uint32_t> (p[1]) << 8
             | static_cast<uint32_t> (p[2]) << 16 | static_cast<uint32_t> (p[3]) << 24;
    }

    inline int32_t readInt32 (const juce::MemoryBlock& bytes, int64_t position)
    {
        return static_cast<int32_t> (readUInt32 (bytes, position));
    }

    inline void putUInt32 (juce::MemoryBlock& bytes, int64_t position, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<int> (position) + i] = static_cast<char> ((value >> (8 * i)) & 0xffu);
    }

    inline void putInt32 (juce::MemoryBlock& bytes, int64_t position, int32_t value)
    {
        putUInt32 (bytes, position, static_cast<uint32_t> (value));
    }

    // Overwrites `count` bytes at `position` of an existing file in place (same file, no
    // truncation), as another program changing the archive under an open manager would.
    inline bool overwriteInPlace (const juce::File& file, int64_t position, const void* data, size_t count)
    {
        juce::FileOutputStream out (file);

        if (out.failedToOpen() || ! out.setPosition (position))
            return false;

        out.write (data, count);
        out.flush();
        return out.getStatus().wasOk();
    }

    // A real image file encoded by JUCE: `width` x `height` pixels of `colour`.
    inline juce::MemoryBlock encodedImage (juce::ImageFileFormat& format, int width, int height, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        format.writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // "name width height" lines of an artwork manifest, comments and blank lines skipped.
    struct ManifestImage
    {
        juce::String name;
        int width = 0;
        int height = 0;
    };

    inline std::vector<ManifestImage> readManifest (const juce::File& manifest)
    {
        std::vector<ManifestImage> images;
        juce::StringArray lines;
        manifest.readLines (lines);

        for (auto line : lines)
        {
            line = line.upToFirstOccurrenceOf ("#", false, false).trim();

            if (line.isEmpty())
                continue;

            const auto fields = juce::StringArray::fromTokens (line, " \t", "");
            images.push_back ({ fields[0], fields[1].getIntValue(), fields[2].getIntValue() });
        }

        return images;
    }
}
