#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Replaces a file's content without ever leaving it half-written.
//
// The bytes go to a hidden temporary file beside the target, which is flushed to disk and then
// renamed over the target in one step. Until that rename the old file is untouched; if anything
// fails the temporary file is removed, the old file stays as it was and the result is false.
// On success the target holds exactly the given bytes.
//
// The target's folder must exist. A target that is a folder is refused. A symbolic link at the
// target's place is replaced by the new file; the file it pointed to is not changed.
namespace SafeFileWriter
{
    bool replaceFile (const juce::File& target, const void* data, size_t numBytes);
    bool replaceFile (const juce::File& target, const juce::MemoryBlock& bytes);

    // Why a write of `numBytes` into `target` failed, judged from what is on disk after it.
    enum class Failure
    {
        readOnlyFolder,        // the folder (or, when it is missing, the nearest one above it that
                               // exists) cannot be written to: permissions, a read-only file system
        folderInPlaceOfFile,   // a folder has the target's name
        diskFull,              // the volume has (almost) no space left
        other                  // none of these
    };

    Failure whyNotWritten (const juce::File& target, size_t numBytes);

    // Names of the temporary files start with this (a full stop, so they are hidden) and end
    // with ".tmp", so they never match a listing pattern such as "*.tovipreset".
    constexpr const char* temporaryPrefix = ".tovi-write-";
}
