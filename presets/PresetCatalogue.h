#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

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

// Where a scan looks and what it lists: everything that makes two scans of the same disk equal.
struct PresetFolders
{
    juce::File userFolder;               // <user data>/Hollbrink/<product>
    juce::File sharedFolder;             // <machine data>/Hollbrink/<product>
    juce::String factoryFolderName;      // below sharedFolder
    juce::String userFolderName;         // below userFolder
    juce::String extension;              // of preset files, without the full stop
    int32_t legacyPresetLength = 0;      // handed to decodePreset

    juce::File factoryRoot() const;
    juce::File userRoot() const;

    // The folder a category's presets are listed from. Joined as one relative path that starts
    // with the fixed folder name, so a category folder named "~" or ".." is taken as a plain name
    // below that folder.
    juce::File folderOf (const PresetCategory& category) const;

    // Equal for folders that scan alike; used to share one catalogue between libraries.
    juce::String key() const;
};

// The categories and presets that one reading of the preset folders found.
//
// Categories are listed factory first (the sub-folders of the factory root), then the user
// sub-folders, and the user root category always last. A file is listed when its name ends in
// the extension and its bytes pass decodePreset. A catalogue never changes once it is shared:
// reading a category again makes a new catalogue (withCategoryRescanned). Any thread may read a
// catalogue it holds.
//
// A catalogue also notes the state of every folder it read (identity and modification time), so
// that a later look at those folders alone tells whether the disk may list something else now.
struct PresetCatalogue
{
    juce::Array<PresetCategory> categories;

    // Reads every folder. `stripUserPrefixes` applies to the user sub-folders only, as the
    // library lists them: factory categories always drop the numeric prefix ("01_"), user
    // sub-folders drop it too, the user root keeps its file names whole.
    static std::shared_ptr<const PresetCatalogue> scan (const PresetFolders& folders);

    // A copy of this catalogue with the presets of one category read again; `stripPrefixes` true
    // drops the numeric prefix from every file name, false only in factory categories. Nothing
    // (an empty pointer) when the index is out of range or the category's folder is missing.
    std::shared_ptr<const PresetCatalogue> withCategoryRescanned (const PresetFolders& folders, int categoryIndex,
                                                                  bool stripPrefixes) const;

    // Whether a scan now could list something else than this catalogue: a folder it read has
    // changed, appeared or gone since, or changed so shortly before it was read that a change in
    // the same instant would not show in its time. Looks only at the folders themselves (one
    // status call each), never at the files.
    bool mayBeOutOfDate() const;

    // The display name of a file or folder name (see PresetLibrary::makeDisplayName).
    static juce::String displayName (const juce::String& text, bool keepPrefix);

    struct FolderStamp
    {
        juce::String path;
        bool exists = false;
        uint64_t device = 0, inode = 0;
        int64_t modifiedNs = 0;

        static FolderStamp of (const juce::File& folder);
        static FolderStamp of (const juce::String& fullPath);
        bool operator== (const FolderStamp&) const;
    };

    std::vector<FolderStamp> stamps;     // every folder read, in the order read
    bool readWhileChanging = false;      // a folder changed within `changeResolutionMs` before the read

    // File times come from a clock that ticks every few milliseconds. A folder changed less than
    // this before it was read may change again with the same time, so a catalogue that read it
    // is not trusted to be current.
    static constexpr int changeResolutionMs = 50;
};

// The categories of the catalogue a library uses, read like the array they are. Only the library
// points it at another catalogue.
class PresetCategoryList
{
public:
    int size() const noexcept                                    { return list().size(); }
    bool isEmpty() const noexcept                                { return list().isEmpty(); }
    const PresetCategory& getReference (int index) const noexcept { return list().getReference (index); }
    const PresetCategory& operator[] (int index) const noexcept  { return list().getReference (index); }
    const PresetCategory& getLast() const noexcept               { return list().getReference (size() - 1); }
    const PresetCategory* begin() const noexcept                 { return list().begin(); }
    const PresetCategory* end() const noexcept                   { return list().end(); }

    const std::shared_ptr<const PresetCatalogue>& catalogue() const noexcept { return held; }

private:
    friend class PresetLibrary;

    const juce::Array<PresetCategory>& list() const noexcept;

    std::shared_ptr<const PresetCatalogue> held;
};
