#include "presets/PresetLibrary.h"

namespace
{
    // How long a look at the folders' times is trusted for instances made one after another.
    constexpr int trustedLookMs = 1000;

    // Folders another object resolved, handed to the library with its own app-group identifier.
    HBProductFolders withAppGroup (HBProductFolders folders, const char* appGroupId)
    {
        folders.appGroupId = appGroupId;
        return folders;
    }
}

PresetLibrary::PresetLibrary()
    : folders (productName, appGroupId),
      writer (folders.userFolder, userFolderName, extension, formatWord)
{
}

PresetLibrary::PresetLibrary (const juce::File& userApplicationSupport, const juce::File& machineApplicationSupport)
    : folders (productName, appGroupId, userApplicationSupport, machineApplicationSupport),
      writer (folders.userFolder, userFolderName, extension, formatWord)
{
}

PresetLibrary::PresetLibrary (const HBProductFolders& resolvedFolders)
    : folders (withAppGroup (resolvedFolders, appGroupId)),
      writer (folders.userFolder, userFolderName, extension, formatWord)
{
}

juce::String PresetLibrary::makeDisplayName (const juce::String& text, bool keepPrefix)
{
    return PresetCatalogue::displayName (text, keepPrefix);
}

juce::File PresetLibrary::folderOf (const PresetCategory& category) const
{
    return presetFolders().folderOf (category);
}

juce::File PresetLibrary::userPresetsFolder() const
{
    return writer.folder();
}

PresetFolders PresetLibrary::presetFolders() const
{
    PresetFolders result;
    result.userFolder = folders.userFolder;
    result.sharedFolder = folders.sharedFolder;
    result.factoryFolderName = factoryFolderName;
    result.userFolderName = userFolderName;
    result.extension = extension;
    result.legacyPresetLength = legacyPresetLength;
    return result;
}

SharedPresetCatalogue& PresetLibrary::sharedCatalogue()
{
    if (shared == nullptr)
    {
        auto found = SharedPresetCatalogue::forFolders (presetFolders());
        const std::lock_guard<std::mutex> guard (*lock);
        shared = std::move (found);
    }

    return *shared;
}

void PresetLibrary::useCatalogue (std::shared_ptr<const PresetCatalogue> replacement, bool keepCurrent)
{
    auto previous = categories.held;
    const auto before = current;

    {
        const std::lock_guard<std::mutex> guard (*lock);
        categories.held = std::move (replacement);
    }

    if (keepCurrent && previous != nullptr)
        reselectAfterReplacing (*previous, before);

    if (delegate != nullptr && previous != categories.held)
    {
        static const PresetCatalogue none;
        delegate->presetCatalogueReplaced (previous != nullptr ? *previous : none);
    }
}

void PresetLibrary::rescan()
{
    useCatalogue (sharedCatalogue().rescan(), false);
    setCurrentUnlisted ("missing preset");
}

void PresetLibrary::refresh (Check check)
{
    auto& source = sharedCatalogue();
    auto newest = check == Check::readAgain ? source.rescan()
                                            : source.latest (check == Check::recentLook ? trustedLookMs : 0);

    if (newest != categories.held)
        useCatalogue (std::move (newest), true);
}

void PresetLibrary::reselectAfterReplacing (const PresetCatalogue& previous, const PresetEntry& before)
{
    const auto folderBefore = juce::isPositiveAndBelow (before.categoryIndex, previous.categories.size())
                                  ? &previous.categories.getReference (before.categoryIndex)
                                  : nullptr;

    const auto sameFolder = [folderBefore] (const PresetCategory& category)
    {
        return folderBefore != nullptr && category.folder == folderBefore->folder && category.isUser == folderBefore->isUser;
    };

    if (before.valid)
    {
        // The same file in the category at the same place, then the same file anywhere.
        if (juce::isPositiveAndBelow (before.categoryIndex, categories.size()))
            for (const auto& preset : categories.getReference (before.categoryIndex).presets)
                if (preset.path == before.path && sameFolder (categories.getReference (before.categoryIndex)))
                    return setCurrent (preset);

        for (const auto& category : categories)
            for (const auto& preset : category.presets)
                if (preset.path == before.path)
                    return setCurrent (preset);
    }

    auto byNameOnly = before;
    byNameOnly.valid = false;

    // The preset of that name in the category with the same folder: two categories may share a
    // display name, and the one the preset was in is the one that counts. When that folder is
    // still there without such a preset, the preset has gone.
    for (const auto& category : categories)
    {
        if (! sameFolder (category))
            continue;

        for (const auto& preset : category.presets)
            if (preset.name == before.name)
                return setCurrent (preset);

        return setCurrent (byNameOnly);
    }

    // The folder itself has gone (renamed, say): the preset of that name in a category of that name.
    if (folderBefore != nullptr && selectByName (folderBefore->name, before.name))
        return;

    setCurrent (byNameOnly);
}

bool PresetLibrary::scanCategory (int categoryIndex, bool stripPrefixes)
{
    auto& source = sharedCatalogue();
    const auto base = categories.held;

    if (base == nullptr)
        return false;

    auto replacement = base->withCategoryRescanned (presetFolders(), categoryIndex, stripPrefixes);

    if (replacement == nullptr)
        return false;

    source.publish (base, replacement);

    {
        const std::lock_guard<std::mutex> guard (*lock);
        categories.held = replacement;
    }

    // The current preset of this category is found again by name (the last of equal names); if
    // its file has gone, it stays current by name but no longer names a row (its old index would
    // name another preset).
    if (current.valid && current.categoryIndex == categoryIndex)
    {
        auto refreshed = current;
        refreshed.valid = false;

        for (const auto& preset : categories.getReference (categoryIndex).presets)
            if (preset.name == current.name)
                refreshed = preset;

        setCurrent (refreshed);
    }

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
                setCurrent (preset);
                return true;
            }
        }
    }

    auto missing = current;
    missing.valid = false;
    missing.name = presetName;
    setCurrent (missing);
    return false;
}

bool PresetLibrary::selectByIndex (int categoryIndex, int presetIndex)
{
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size()))
        return false;

    const auto& presets = categories.getReference (categoryIndex).presets;

    if (! juce::isPositiveAndBelow (presetIndex, presets.size()))
        return false;

    setCurrent (presets.getReference (presetIndex));
    return true;
}

void PresetLibrary::setCurrent (const PresetEntry& entry)
{
    const std::lock_guard<std::mutex> guard (*lock);
    current = entry;
    currentAsReference = referenceOf (entry);
}

void PresetLibrary::setCurrentUnlisted (const juce::String& name)
{
    auto unlisted = current;
    unlisted.valid = false;
    unlisted.name = name;
    setCurrent (unlisted);
}

//==============================================================================
const PresetEntry* PresetLibrary::findByHashes (const PresetCatalogue& catalogue, int32_t categoryHash, int32_t presetHash) const
{
    // Categories whose names collide in hash are all searched, in order.
    for (const auto& category : catalogue.categories)
    {
        if (category.name.hashCode() != categoryHash)
            continue;

        for (const auto& preset : category.presets)
            if (preset.name.hashCode() == presetHash)
                return &preset;
    }

    return nullptr;
}

PresetLibrary::Reference PresetLibrary::currentReference() const
{
    const std::lock_guard<std::mutex> guard (*lock);

    if (requested.has_value())
        return { requested->found, requested->categoryHash, requested->presetHash };

    return currentAsReference;
}

PresetLibrary::Reference PresetLibrary::referenceOf (const PresetEntry& entry) const
{
    if (! entry.valid)
        return {};

    // A category index the catalogue does not have names the empty category (hash 0); the
    // preset's own name still goes into the record.
    const auto& list = categories.list();
    const auto categoryHash = juce::isPositiveAndBelow (entry.categoryIndex, list.size())
                                  ? list.getReference (entry.categoryIndex).name.hashCode()
                                  : 0;

    return { true, categoryHash, entry.name.hashCode() };
}

void PresetLibrary::selectByHashes (int32_t categoryHash, int32_t presetHash)
{
    // A selection made now takes the place of one asked for earlier.
    {
        const std::lock_guard<std::mutex> guard (*lock);
        requested.reset();
    }

    selectByHashesNow (categoryHash, presetHash);
}

void PresetLibrary::selectByHashesNow (int32_t categoryHash, int32_t presetHash)
{
    const auto selectIn = [&]
    {
        if (const auto* preset = findByHashes (*categories.held, categoryHash, presetHash))
        {
            setCurrent (*preset);
            return true;
        }

        return false;
    };

    if (categories.held != nullptr && selectIn())
        return;

    // Saved by another instance, or copied in, since this library last looked.
    refresh();

    if (categories.held == nullptr || ! selectIn())
    {
        auto missing = current;
        missing.valid = false;
        setCurrent (missing);
    }
}

void PresetLibrary::selectLater (int32_t categoryHash, int32_t presetHash)
{
    RequestedSelection asked;
    asked.categoryHash = categoryHash;
    asked.presetHash = presetHash;
    request (std::move (asked));
}

void PresetLibrary::selectByNameLater (const juce::String& categoryName, const juce::String& presetName)
{
    RequestedSelection asked;
    asked.categoryHash = categoryName.hashCode();
    asked.presetHash = presetName.hashCode();
    asked.byName = true;
    asked.categoryName = categoryName;
    asked.presetName = presetName;
    request (std::move (asked));
}

void PresetLibrary::request (RequestedSelection asked)
{
    std::shared_ptr<SharedPresetCatalogue> source;

    {
        const std::lock_guard<std::mutex> guard (*lock);
        source = shared;
    }

    const auto newest = source != nullptr ? source->latest() : nullptr;
    asked.found = newest != nullptr && findByHashes (*newest, asked.categoryHash, asked.presetHash) != nullptr;

    const std::lock_guard<std::mutex> guard (*lock);
    requested = std::move (asked);
}

void PresetLibrary::applyRequestedSelection()
{
    // Taken, so that a request made while this one is carried out waits for the next call.
    std::optional<RequestedSelection> asked;

    {
        const std::lock_guard<std::mutex> guard (*lock);
        asked.swap (requested);
    }

    if (! asked.has_value())
        return;

    if (asked->byName)
        selectByName (asked->categoryName, asked->presetName);
    else
        selectByHashesNow (asked->categoryHash, asked->presetHash);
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

//==============================================================================
// Saving: the writer puts the file on disk; the library rescans and picks what becomes current.

bool PresetLibrary::isAcceptablePresetName (const juce::String& name)
{
    return UserPresetWriter::isAcceptableName (name);
}

juce::File PresetLibrary::savedPresetFile (const juce::String& name) const
{
    return writer.fileFor (name);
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

    failure = writer.write (payload, name);
    const bool written = failure == SaveFailure::none;

    const auto previous = current;
    scanCategory (categoryIndex, false);
    setCurrent (previous);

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
            setCurrent (*match);
    }

    return written;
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

bool PresetLibrary::isInUserRootFolder (const PresetEntry& entry) const
{
    // A preset of the root folder lies in ".../User Presets/<file>"; one of a sub-folder in
    // ".../User Presets/<sub-folder>/<file>", whose grandparent folder is "User Presets".
    return entry.isUser
        && juce::File (entry.path).getParentDirectory().getParentDirectory().getFileName() != userFolderName;
}

//==============================================================================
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

bool PresetLibrary::selectNext()
{
    if (! hasNext())
        return false;

    const auto c = current.categoryIndex;
    const auto p = current.presetIndex;

    const auto atEnd = juce::isPositiveAndBelow (c, categories.size())
                           ? p == categories.getReference (c).presets.size() - 1
                           : p == -1;

    if (atEnd)
        selectByIndex (c + 1, 0);
    else
        selectByIndex (c, p + 1);

    return true;
}

bool PresetLibrary::selectPrevious()
{
    if (! hasPrevious())
        return false;

    const auto c = current.categoryIndex;
    const auto p = current.presetIndex;

    if (p > 0)
        selectByIndex (c, p - 1);
    else if (p == 0 && c > 0 && c - 1 < categories.size())
        selectByIndex (c - 1, categories.getReference (c - 1).presets.size() - 1);

    return true;
}
