#include "presets/UserPresetWriter.h"

#include "presets/PresetFormat.h"
#include "presets/SafeFileWriter.h"

namespace
{
    // Why writing `numBytes` into `target` failed, as the reason a save gives.
    UserPresetWriter::Failure whyWriteFailed (const juce::File& target, size_t numBytes)
    {
        using Failure = UserPresetWriter::Failure;

        switch (SafeFileWriter::whyNotWritten (target, numBytes))
        {
            case SafeFileWriter::Failure::readOnlyFolder:       return Failure::readOnlyFolder;
            case SafeFileWriter::Failure::folderInPlaceOfFile:  return Failure::folderInPlaceOfFile;
            case SafeFileWriter::Failure::diskFull:             return Failure::diskFull;
            case SafeFileWriter::Failure::other:                break;
        }

        return Failure::writeFailed;
    }
}

UserPresetWriter::UserPresetWriter (const juce::File& userFolderToUse, const juce::String& folderNameToUse,
                                    const juce::String& extensionToUse, int32_t formatWordToUse)
    : userFolder (userFolderToUse),
      folderName (folderNameToUse),
      extension (extensionToUse),
      formatWord (formatWordToUse)
{
}

juce::File UserPresetWriter::folder() const
{
    return userFolder.getChildFile (folderName);
}

bool UserPresetWriter::isAcceptableName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;

    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\')
            return false;
    }

    return true;
}

juce::File UserPresetWriter::fileFor (const juce::String& name) const
{
    if (! isAcceptableName (name))
        return {};

    // The file name is appended to the folder's path as it is: File::getChildFile would take a
    // name starting with "~" for a path in a home folder.
    const auto presetsFolder = folder();
    const auto fileName = presetFileName (name, extension);
    const juce::File target (presetsFolder.getFullPathName() + juce::File::getSeparatorString() + fileName);

    if (target.getParentDirectory() != presetsFolder || target.getFileName() != fileName)
        return {};

    return target;
}

bool UserPresetWriter::makeFolder() const
{
    auto level = userFolder;

    for (const auto& piece : juce::StringArray::fromTokens (folderName, "/", ""))
    {
        level = level.getChildFile (piece);

        // Nothing is printed: a plug-in's standard output and error are the host's. The caller
        // learns why (Failure::fileInPlaceOfFolder) and the browser tells the user.
        if (level.existsAsFile())
            return false;

        if (! level.exists())
            level.createDirectory();
    }

    return true;
}

UserPresetWriter::Failure UserPresetWriter::write (const juce::MemoryBlock& payload, const juce::String& name) const
{
    auto encoded = payload;
    encodePreset (encoded, formatWord);

    if (! makeFolder())
        return Failure::fileInPlaceOfFolder;

    const auto target = fileFor (name);

    if (target == juce::File())
        return Failure::refused;

    return SafeFileWriter::replaceFile (target, encoded) ? Failure::none
                                                         : whyWriteFailed (target, encoded.getSize());
}
