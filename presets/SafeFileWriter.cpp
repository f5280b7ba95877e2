#include "presets/SafeFileWriter.h"

#include <cstdio>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace
{
    // Moves `from` over `to` in one step. On POSIX systems rename replaces an existing file
    // atomically; JUCE's own move deletes the target first and, when the rename fails, falls back
    // to deleting and copying, either of which can lose the old file.
    bool renameOver (const juce::File& from, const juce::File& to)
    {
       #if JUCE_WINDOWS
        return from.replaceFileIn (to);
       #else
        return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
       #endif
    }

    bool writeWholeFile (const juce::File& file, const void* data, size_t numBytes)
    {
        {
            juce::FileOutputStream out (file);

            if (out.failedToOpen())
                return false;

            if (numBytes > 0 && ! out.write (data, numBytes))
                return false;

            // Flushing also syncs the file to disk, so the rename never publishes a file whose
            // content is still only in memory.
            out.flush();

            if (out.getStatus().failed())
                return false;
        }

        // A short write (a full disk, a file-size limit) is not always reported by the stream.
        return file.getSize() == static_cast<juce::int64> (numBytes);
    }
}

namespace SafeFileWriter
{
    bool replaceFile (const juce::File& target, const void* data, size_t numBytes)
    {
        if (target == juce::File() || target.isDirectory() || (data == nullptr && numBytes > 0))
            return false;

        const auto folder = target.getParentDirectory();

        if (! folder.isDirectory())
            return false;

        const auto temporary = folder.getNonexistentChildFile (
            temporaryPrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()),
            ".tmp", false);

        if (writeWholeFile (temporary, data, numBytes) && renameOver (temporary, target))
            return true;

        temporary.deleteFile();
        return false;
    }

    bool replaceFile (const juce::File& target, const juce::MemoryBlock& bytes)
    {
        return replaceFile (target, bytes.getData(), bytes.getSize());
    }

    Failure whyNotWritten (const juce::File& target, size_t numBytes)
    {
        if (target.isDirectory())
            return Failure::folderInPlaceOfFile;

        auto folder = target.getParentDirectory();

        while (! folder.isDirectory() && folder.getParentDirectory() != folder)
            folder = folder.getParentDirectory();

       #if ! JUCE_WINDOWS
        if (access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
            return Failure::readOnlyFolder;
       #else
        if (! folder.hasWriteAccess())
            return Failure::readOnlyFolder;
       #endif

        // A new file takes at least one block of the file system, and its entry in the folder
        // more; a volume with less than this left over counts as full.
        constexpr juce::int64 nearlyFull = 64 * 1024;

        if (folder.getBytesFreeOnVolume() < (juce::int64) numBytes + nearlyFull)
            return Failure::diskFull;

        return Failure::other;
    }
}
