#include "presets/PresetLibrary.h"

#include "presets/PathOrder.h"
#include "presets/SafeFileWriter.h"

#include <algorithm>
#include <iostream>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace
{
    // Direct children of `folder` of one kind, following symbolic links, hidden ones included,
    // in sorted order. Empty when `folder` is not a directory.
    juce::Array<juce::File> listFolder (const juce::File& folder, int whatToLookFor, const juce::String& pattern)
    {
        if (! folder.isDirectory())
            return {};

        auto found = folder.findChildFiles (whatToLookFor, false, pattern, juce::File::FollowSymlinks::yes);

        std::sort (found.begin(), found.end(), [] (const juce::File& a, const juce::File& b)
        {
            return PathOrder::sortsBefore (a.getFullPathName(), b.getFullPathName());
        });

        return found;
    }

    // Why writing `numBytes` into `target` failed, judged from what is on disk afterwards: the
    // folder it goes into (or the nearest one above it that exists, when it could not be made)
    // cannot be written to; a folder has the file's name; the volume is full; or none of these.
    PresetLibrary::SaveFailure whyWriteFailed (const juce::File& target, size_t numBytes)
    {
        using SaveFailure = PresetLibrary::SaveFailure;

        if (target.isDirectory())
            return SaveFailure::folderInPlaceOfFile;

        auto folder = target.getParentDirectory();

        while (! folder.isDirectory() && folder.getParentDirectory() != folder)
            folder = folder.getParentDirectory();

       #if ! JUCE_WINDOWS
        if (access (folder.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
            return SaveFailure::readOnlyFolder;
       #else
        if (! folder.hasWriteAccess())
            return SaveFailure::readOnlyFolder;
       #endif

        // A new file takes at least one block of the file system, and its entry in the folder
        // more; a volume with less than this left over counts as full.
        constexpr juce::int64 nearlyFull = 64 * 1024;

        if (folder.getBytesFreeOnVolume() < (juce::int64) numBytes + nearlyFull)
            return SaveFailure::diskFull;

        return SaveFailure::writeFailed;
    }
}

PresetLibrary::PresetLibrary()
    : folders (productName, appGroupId)
{
}

PresetLibrary::PresetLibrary (const juce::File& userApplicationSupport, const juce::File& machineApplicationSupport)
    : folders (productName, appGroupId, userApplicationSupport, machineApplicationSupport)
{
}

juce::String PresetLibrary::makeDisplayName (const juce::String& text, bool keepPrefix)
{
    auto name = text;

    if (! keepPrefix)
    {
        const auto firstUnderscore = text.indexOfChar ('_');

        if (firstUnderscore < 0)
            return "Unknown name";

        name = text.substring (firstUnderscore + 1);
    }

    const auto lastStop = name.lastIndexOfChar ('.');
    return lastStop >= 0 ? name.substring (0, lastStop) : name;
}

juce::File PresetLibrary::folderOf (const PresetCategory& category) const
{
    // Joined as one relative path that starts with the fixed folder name, so a category folder
    // named "~" or ".." is taken as a plain name below that folder.
    if (category.isUser)
        return folders.userFolder.getChildFile (category.folder);

    return folders.sharedFolder.getChildFile (factoryFolderName + "/" + category.folder);
}

juce::File PresetLibrary::userPresetsFolder() const
{
    return folders.userFolder.getChildFile (userFolderName);
}

void PresetLibrary::addCategory (bool isUser, const juce::String& name, const juce::String& folder, bool stripPrefixes)
{
    PresetCategory category;
    category.isUser = isUser;
    category.name = name;
    category.folder = folder;
    category.index = categories.size();
    categories.add (category);

    scanCategory (category.index, stripPrefixes);
}

void PresetLibrary::rescan()
{
    categories.clear();
    current.valid = false;
    current.name = "missing preset";

    for (const auto& folder : listFolder (folders.sharedFolder.getChildFile (factoryFolderName), juce::File::findDirectories, "*"))
        addCategory (false, makeDisplayName (folder.getFileName(), false), folder.getFileName(), false);

    for (const auto& folder : listFolder (userPresetsFolder(), juce::File::findDirectories, "*"))
        addCategory (true, makeDisplayName (folder.getFileName(), false), userFolderName + "/" + folder.getFileName(), true);

    addCategory (true, userFolderName, userFolderName, false);
}

bool PresetLibrary::scanCategory (int categoryIndex, bool stripPrefixes)
{
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return false;

    auto& category = categories.getReference (categoryIndex);
    const auto folder = folderOf (category);

    if (! folder.exists())
        return false;

    category.presets.clear();
    const bool keepPrefix = ! stripPrefixes && category.isUser;

    // The current preset of this category is found again by name; if its file has gone, it stays
    // current by name but no longer names a row (its old index would name another preset).
    const bool currentIsHere = current.valid && current.categoryIndex == categoryIndex;
    bool currentFound = false;

    for (const auto& file : listFolder (folder, juce::File::findFiles, "*." + juce::String (extension)))
    {
        const auto bytes = readPresetFileData (file);

        if (! bytes.has_value() || ! decodePreset (*bytes, legacyPresetLength).has_value())
            continue;

        PresetEntry entry;
        entry.valid = true;
        entry.name = makeDisplayName (file.getFileName(), keepPrefix);
        entry.presetIndex = category.presets.size();
        entry.categoryIndex = categoryIndex;
        entry.isUser = category.isUser;
        entry.path = file.getFullPathName();
        category.presets.add (entry);

        if (currentIsHere && current.name == entry.name)
        {
            current = entry;
            currentFound = true;
        }
    }

    if (currentIsHere && ! currentFound)
        current.valid = false;

    return true;
}

bool PresetLibrary::selectByName (const juce::String& categoryName, const juce::String& presetName)
{
    for (const auto& category : categories)
    {
        if (category.name != categoryName)
            continue;

        for (const auto& preset : category.presets)
        {
            if (preset.name == presetName)
            {
                current = preset;
                return true;
            }
        }
    }

    current.valid = false;
    current.name = presetName;
    return false;
}

bool PresetLibrary::selectByIndex (int categoryIndex, int presetIndex)
{
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return false;

    const auto& presets = categories.getReference (categoryIndex).presets;

    if (! juce::isPositiveAndBelow (presetIndex, presets.size()))
        return false;

    current = presets.getReference (presetIndex);
    return true;
}

std::optional<juce::MemoryBlock> PresetLibrary::readPresetFile (int categoryIndex, int presetIndex) const
{
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return std::nullopt;

    const auto& presets = categories.getReference (categoryIndex).presets;

    if (! juce::isPositiveAndBelow (presetIndex, presets.size()))
        return std::nullopt;

    return readPresetFileData (juce::File (presets.getReference (presetIndex).path));
}

bool PresetLibrary::isAcceptablePresetName (const juce::String& name)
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

bool PresetLibrary::makeUserPresetsFolder() const
{
    // Walks the pieces of the folder path from the user folder, creating what is missing. A piece
    // that exists as a plain file stops the save.
    auto folder = folders.userFolder;

    for (const auto& piece : juce::StringArray::fromTokens (userFolderName, "/", ""))
    {
        folder = folder.getChildFile (piece);

        if (folder.existsAsFile())
        {
            std::cout << "Invalid path (pathname is file)" << std::endl;
            return false;
        }

        if (! folder.exists())
            folder.createDirectory();
    }

    return true;
}

bool PresetLibrary::savePreset (const juce::MemoryBlock& payload, const juce::String& name, int categoryIndex,
                                SaveFailure* whyNot)
{
    SaveFailure failure = SaveFailure::refused;
    const juce::ScopeGuard report { [&] { if (whyNot != nullptr) *whyNot = failure; } };

    if (! juce::isPositiveAndBelow (categoryIndex, categories.size())
        || ! categories.getReference (categoryIndex).isUser
        || payload.isEmpty()
        || ! isAcceptablePresetName (name))
        return false;

    auto encoded = payload;
    encodePreset (encoded, formatWord);

    bool written = false;

    if (! makeUserPresetsFolder())
    {
        failure = SaveFailure::fileInPlaceOfFolder;
    }
    else if (const auto target = savedPresetFile (name); target != juce::File())
    {
        written = SafeFileWriter::replaceFile (target, encoded);
        failure = written ? SaveFailure::none : whyWriteFailed (target, encoded.getSize());
    }

    const auto previous = current;
    scanCategory (categoryIndex, false);
    current = previous;

    if (written)
    {
        // The saved preset becomes current: the entry of exactly that name, or else one that
        // differs only in letter case. File names are case-sensitive on Linux, so "night" and
        // "Night" can both be listed; taking the first case-insensitive match would make the
        // other one current, and a later Save would overwrite it.
        const auto& presets = categories.getReference (categoryIndex).presets;
        const PresetEntry* match = nullptr;

        for (const auto& preset : presets)
        {
            if (preset.name == name)
            {
                match = &preset;
                break;
            }

            if (match == nullptr && preset.name.equalsIgnoreCase (name))
                match = &preset;
        }

        if (match != nullptr)
            current = *match;
    }

    return written;
}

juce::File PresetLibrary::savedPresetFile (const juce::String& name) const
{
    if (! isAcceptablePresetName (name))
        return {};

    // The file name is appended to the folder's path as it is: File::getChildFile would take a
    // name starting with "~" for a path in a home folder.
    const auto folder = userPresetsFolder();
    const auto fileName = presetFileName (name, extension);
    const juce::File target (folder.getFullPathName() + juce::File::getSeparatorString() + fileName);

    if (target.getParentDirectory() != folder || target.getFileName() != fileName)
        return {};

    return target;
}

bool PresetLibrary::presetExists (int categoryIndex, const juce::String& name) const
{
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return false;

    const auto& category = categories.getReference (categoryIndex);

    for (const auto& preset : category.presets)
        if (preset.name == name)
            return true;

    // A save into a user category writes the file of that name in the "User Presets" folder,
    // which may exist without being listed here: saved by another instance since the last scan,
    // or a file that does not pass as a preset.
    if (category.isUser)
    {
        const auto target = savedPresetFile (name);
        return target != juce::File() && target.exists();
    }

    return false;
}

bool PresetLibrary::hasPrevious() const
{
    return current.valid && (current.categoryIndex > 0 || current.presetIndex > 0);
}

bool PresetLibrary::hasNext() const
{
    if (! current.valid || categories.isEmpty())
        return false;

    const auto c = current.categoryIndex;
    const auto p = current.presetIndex;
    const auto n = categories.size();
    const auto& last = categories.getReference (n - 1);

    if (c >= n - 1)
        return p < last.presets.size() - 1;

    if (c == n - 2 && c >= 0 && p >= categories.getReference (c).presets.size() - 1)
        return ! last.presets.isEmpty();

    return true;
}
