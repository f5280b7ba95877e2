#pragma once

// Helpers for the preset tests: payloads, preset files on disk and snapshots of folder trees.

#include "presets/PresetFormat.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace PresetTestFiles
{
    using Bytes = std::vector<uint8_t>;

    inline Bytes bytesOf (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const uint8_t*> (block.getData());
        return Bytes (data, data + block.getSize());
    }

    inline juce::MemoryBlock blockOf (const Bytes& bytes)
    {
        return juce::MemoryBlock (bytes.data(), bytes.size());
    }

    // A recognisable payload: `size` bytes counting up from `first`.
    inline juce::MemoryBlock payload (uint8_t first = 1, size_t size = 49)
    {
        juce::MemoryBlock block (size);

        for (size_t i = 0; i < size; ++i)
            block[i] = static_cast<char> (static_cast<uint8_t> (first + i));

        return block;
    }

    inline juce::MemoryBlock encoded (juce::MemoryBlock block)
    {
        encodePreset (block);
        return block;
    }

    // Writes `bytes` to `file`, creating its folders.
    inline bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.getParentDirectory().createDirectory();

        // replaceWithData deletes the file when given no bytes.
        if (bytes.isEmpty())
            return file.deleteFile() && file.create().wasOk();

        return file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    // Writes a valid preset file holding `payload (first)`.
    inline bool writePreset (const juce::File& file, uint8_t first = 1)
    {
        return writeFile (file, encoded (payload (first)));
    }

    inline Bytes readBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return bytesOf (block);
    }

    // Every file and folder below `root`, by path relative to it: a file maps to its content, a
    // folder to "<folder>". Symbolic links are not followed.
    inline std::map<std::string, std::string> snapshot (const juce::File& root)
    {
        std::map<std::string, std::string> tree;

        for (const auto& entry : juce::RangedDirectoryIterator (root, true, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            const auto& file = entry.getFile();
            const auto key = file.getRelativePathFrom (root).toStdString();

            if (entry.isDirectory())
                tree[key] = "<folder>";
            else
            {
                const auto content = readBytes (file);
                tree[key] = std::string (content.begin(), content.end());
            }
        }

        return tree;
    }

    // Names of the direct children of `folder`, hidden ones included, sorted.
    inline std::vector<std::string> childNames (const juce::File& folder)
    {
        std::vector<std::string> names;

        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.push_back (child.getFileName().toStdString());

        std::sort (names.begin(), names.end());
        return names;
    }
}

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <sys/resource.h>

namespace PresetTestFiles
{
    // Limits the size of every file this process writes, as a full disk or a quota would: writes
    // beyond the limit come up short instead of raising SIGXFSZ. Restored on destruction.
    class ScopedFileSizeLimit
    {
    public:
        explicit ScopedFileSizeLimit (rlim_t maxBytes)
        {
            getrlimit (RLIMIT_FSIZE, &previousLimit);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);

            auto limit = previousLimit;
            limit.rlim_cur = maxBytes;
            applied = setrlimit (RLIMIT_FSIZE, &limit) == 0;
        }

        ~ScopedFileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previousLimit);
            std::signal (SIGXFSZ, previousHandler);
        }

        bool applied = false;

    private:
        rlimit previousLimit {};
        void (*previousHandler) (int) = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedFileSizeLimit)
    };
}
#endif
