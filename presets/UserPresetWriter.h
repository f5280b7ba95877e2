#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// Writes user presets to disk. The preset `name` is the file "<name>.<extension>" in the user
// presets folder; its folders are made when missing, and the file holds the preset header
// (encodePreset, with the format word given here) in front of the payload. A write replaces the
// whole file or leaves the old one as it was (SafeFileWriter).
//
// The writer knows nothing of categories or of the current preset: the preset library decides
// what may be saved and what the save makes current.
class UserPresetWriter
{
public:
    // Why nothing was written.
    enum class Failure
    {
        none,
        refused,               // a name that is not a plain file name (see isAcceptableName)
        fileInPlaceOfFolder,   // a plain file where the presets folder (or one above it) should be
        readOnlyFolder,        // the folder cannot be written to (permissions, a read-only file system)
        folderInPlaceOfFile,   // a folder has the name of the preset file
        diskFull,              // the write failed and the volume has (almost) no space left
        writeFailed            // any other failed write
    };

    // The presets folder is `folderName` below `userFolder`; `folderName` may hold several
    // levels separated by "/". `extension` is without its full stop.
    UserPresetWriter (const juce::File& userFolder, const juce::String& folderName,
                      const juce::String& extension, int32_t formatWord);

    // The folder every preset is written into.
    juce::File folder() const;

    // The file written for `name`: "<name>.<extension>" directly inside folder(). An invalid file
    // when the name is not acceptable.
    juce::File fileFor (const juce::String& name) const;

    // Whether `name` can name a preset file inside the folder: not empty, not "." or "..", and
    // free of path separators ("/" and "\") and control characters (below U+0020, and U+007F).
    static bool isAcceptableName (const juce::String& name);

    // Writes `payload` with the preset header in front as the preset `name`, making the folder
    // first; Failure::none when the file was written. The caller's payload is not modified.
    Failure write (const juce::MemoryBlock& payload, const juce::String& name) const;

private:
    // Walks the folder's path from the user folder, making what is missing; false when a piece
    // of it exists as a plain file.
    bool makeFolder() const;

    juce::File userFolder;
    juce::String folderName;
    juce::String extension;
    int32_t formatWord;
};
