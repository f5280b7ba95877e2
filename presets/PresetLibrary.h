#pragma once

#include "engine/HBProductFolders.h"
#include "presets/PresetFormat.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>

// One listed preset, and the library's current preset.
struct PresetEntry
{
    bool valid = false;          // true for every listed preset; for `current`, whether there is one
    juce::String name;           // display name
    int presetIndex = 0;         // position in its category's presets
    int categoryIndex = 0;       // position of its category in the library's categories
    bool isUser = false;         // copied from the category
    juce::String path;           // full path of the preset file
};

// A folder of presets: a factory category, a user sub-folder or the user root folder.
struct PresetCategory
{
    bool isUser = false;
    juce::String name;           // display name
    juce::String folder;         // factory: the sub-folder's name; user: "User Presets[/<sub-folder>]"
    int index = 0;               // position in the library's categories
    juce::Array<PresetEntry> presets;
};

// The catalogue of every preset on disk and the current preset.
//
// Factory presets sit machine-wide in <shared folder>/Factory Presets/<category>/, user presets in
// <user folder>/User Presets/ (the user root category) and its direct sub-folders (one user
// category each). Categories are listed factory first, then the user sub-folders, and the user
// root category always last. A file is listed when its name ends in ".tovipreset" and its bytes
// pass decodePreset; names shown are derived from file and folder names by makeDisplayName.
//
// Neither constructor touches the preset folders: the owner calls rescan(). No lock is taken;
// the library is used from one thread at a time.
class PresetLibrary
{
public:
    // Folders of the product "Tovi" below the operating system's application-data folders.
    PresetLibrary();

    // Folders below the given base folders instead (the user's and the machine's application-data
    // folders, see HBProductFolders).
    PresetLibrary (const juce::File& userApplicationSupport, const juce::File& machineApplicationSupport);

    static constexpr const char* productName = "Tovi";

    int32_t formatWord = PresetFormat::formatWord;          // written into every saved preset's header
    const char* extension = PresetFormat::fileExtension;    // preset file extension, without the full stop
    const char* appGroupId = "group.hollbrink.tovi";        // handed to `folders`
    int32_t legacyPresetLength = PresetFormat::legacyPresetLength;
    PresetEntry current;
    juce::Array<PresetCategory> categories;
    HBProductFolders folders;
    juce::String factoryFolderName { "Factory Presets" };
    juce::String userFolderName { "User Presets" };

    // Rebuilds every category from disk. Afterwards there is no current preset (`current.valid`
    // false, `current.name` "missing preset") until something selects one.
    void rescan();

    // Rebuilds the presets of one category; false (and the list untouched) when its folder does
    // not exist or the index is out of range. `stripPrefixes` true drops the numeric prefix
    // ("01_") from every file name; false drops it only in factory categories. When the current
    // preset is in this category, it is refreshed from the entry of the same name (the last one
    // when several share it).
    bool scanCategory (int categoryIndex, bool stripPrefixes);

    // The name shown for a file or folder name. Without `keepPrefix` everything up to and
    // including the first "_" is dropped ("02_Wide_Room" gives "Wide_Room"; a name without "_"
    // gives "Unknown name"). Then anything from the last full stop on is cut off.
    static juce::String makeDisplayName (const juce::String& text, bool keepPrefix);

    // Makes current the first preset named `presetName` in a category named `categoryName`
    // (exact, case-sensitive comparisons). On failure `current` becomes invalid and takes the
    // requested name; the rest of it is unchanged.
    bool selectByName (const juce::String& categoryName, const juce::String& presetName);

    // Makes the given preset current; false, and nothing changed, when an index is out of range.
    bool selectByIndex (int categoryIndex, int presetIndex);

    // The whole file of a listed preset, still to be checked with decodePreset. Nothing when an
    // index is out of range or the file is missing, not a regular file, unreadable, shorter than
    // its size or larger than PresetFormat::maxFileSize.
    std::optional<juce::MemoryBlock> readPresetFile (int categoryIndex, int presetIndex) const;

    // Why savePreset saved nothing.
    enum class SaveFailure
    {
        none,
        refused,               // not a user category, an empty payload or a name that is not a file name
        fileInPlaceOfFolder,   // a plain file where the "User Presets" folder (or one above it) should be
        readOnlyFolder,        // the folder cannot be written to (permissions, a read-only file system)
        folderInPlaceOfFile,   // a folder has the name of the preset file
        diskFull,              // the write failed and the volume has (almost) no space left
        writeFailed            // any other failed write
    };

    // Saves `payload` as the user preset `name`, in the file "<name>.tovipreset" of the
    // "User Presets" folder whatever user category is given, replacing a file of that name.
    // Returns true when the file was written.
    //
    // Refused, with nothing written and nothing changed: a category index out of range or of a
    // factory category, an empty payload, and a name that is not a plain file name (see
    // isAcceptablePresetName). When the "User Presets" path exists as a plain file, the line
    // "Invalid path (pathname is file)" is printed and nothing is written.
    //
    // Otherwise the given category is rescanned. After a successful write its first preset named
    // exactly `name` becomes current, or, when there is none, its first preset whose name equals
    // `name` ignoring letter case; when there is neither, or the write failed, `current` keeps its
    // previous value. A failed write leaves any old file untouched. The caller's payload is not
    // modified. When `whyNot` is given it learns why nothing was saved (SaveFailure::none after a
    // save).
    bool savePreset (const juce::MemoryBlock& payload, const juce::String& name, int categoryIndex,
                     SaveFailure* whyNot = nullptr);

    // Whether saving `name` into the given category would replace a preset: the category lists a
    // preset of exactly that name, or (for a user category) the file a save would write already
    // exists on disk, for example saved by another instance since the last scan. False for an
    // index out of range.
    bool presetExists (int categoryIndex, const juce::String& name) const;

    // The file savePreset writes for `name`: "<name>.tovipreset" in the "User Presets" folder.
    // An invalid file when the name is not acceptable (see isAcceptablePresetName).
    juce::File savedPresetFile (const juce::String& name) const;

    // Whether stepping back or forward from the current preset is offered.
    bool hasPrevious() const;
    bool hasNext() const;

    // Whether `name` can name a preset file inside the user folder: not empty, not "." or "..",
    // and free of path separators ("/" and "\") and control characters (below U+0020, and U+007F).
    static bool isAcceptablePresetName (const juce::String& name);

    // The folder a category's presets are listed from.
    juce::File folderOf (const PresetCategory& category) const;

    // The "User Presets" folder, the user root category's folder and the target of every save.
    juce::File userPresetsFolder() const;

private:
    void addCategory (bool isUser, const juce::String& name, const juce::String& folder, bool stripPrefixes);
    bool makeUserPresetsFolder() const;
};
