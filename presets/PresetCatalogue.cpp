/*
 * Builds snapshots of the preset folders. scan stamps the two roots, then reads the factory
 * categories, the user sub-folders and the user root. Each category's files are listed in
 * PathOrder, and only files that readPresetFileData reads and decodePreset accepts are kept. Each
 * folder visited leaves a FolderStamp (path, device, inode, nanosecond modification time), and
 * mayBeOutOfDate later compares fresh stamps of the same paths with those. withCategoryRescanned
 * copies a catalogue and reads one category again, replacing that folder's stamp.
 * readWhileChanging marks a read that began within changeResolutionMs of a folder's last change.
 */
#include "presets/PresetCatalogue.h"

#include "presets/PathOrder.h"
#include "presets/PresetFormat.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <string>

namespace
{
    // Direct children of `folder` of one kind, following symbolic links, hidden ones included,
    // in the library's order (PathOrder). Children share their folder's path, so their names alone
    // decide. Empty when `folder` is not a directory.
    juce::Array<juce::File> listFolder (const juce::File& folder, int whatToLookFor, const juce::String& pattern)
    {
        // A missing path or a plain file gives an empty list, not an error.
        if (! folder.isDirectory())
            return {};

        struct Child
        {
            std::u32string key;
            juce::File file;
        };

        std::vector<Child> children;

        for (const auto& file : folder.findChildFiles (whatToLookFor, false, pattern, juce::File::FollowSymlinks::yes))
            children.push_back ({ PathOrder::sortKey (file.getFileName()), file });

        // Keys are built once per child before sorting, so the comparator only compares strings.
        std::sort (children.begin(), children.end(), [] (const Child& a, const Child& b) { return a.key < b.key; });

        juce::Array<juce::File> sorted;
        sorted.ensureStorageAllocated ((int) children.size());
        for (const auto& child : children)
            sorted.add (child.file);
        return sorted;
    }

    // Seconds are widened to 64 bits before scaling: 2 s and 5 ns give 2000000005.
    int64_t nanoseconds (const timespec& t) { return (int64_t) t.tv_sec * 1000000000 + t.tv_nsec; }

    int64_t wallClockNs()
    {
        timespec now {};
        // The wall clock is the clock file modification times are given in, so readStartNs and
        // stamps compare directly.
        clock_gettime (CLOCK_REALTIME, &now);
        return nanoseconds (now);
    }

    // 50 ms gives 50000000 ns.
    constexpr int64_t folderTimeResolutionNs = (int64_t) PresetCatalogue::changeResolutionMs * 1000000;

    // Fills `category.presets` from its folder; false when the folder does not exist.
    bool readCategory (const PresetFolders& folders, PresetCategory& category, bool stripPrefixes,
                       PresetCatalogue& catalogue, int64_t readStartNs)
    {
        const auto folder = folders.folderOf (category);
        auto stamp = PresetCatalogue::FolderStamp::of (folder);
        // For a read starting at T, a folder modified at T − 30 ms is later than T − 50 ms and
        // sets the flag; one modified at T − 80 ms does not. Once set, the flag stays set.
        catalogue.readWhileChanging = catalogue.readWhileChanging || stamp.modifiedNs > readStartNs - folderTimeResolutionNs;
        // The stamp is kept before the existence check, so a missing folder is remembered as
        // missing and its later appearance shows in mayBeOutOfDate.
        catalogue.stamps.push_back (std::move (stamp));

        if (! folder.exists())
            return false;

        // Cleared only once the folder is known to exist; for a missing folder the presets are
        // left as they were.
        category.presets.clear();
        // Factory categories always strip; the user categories strip only when asked.
        // "01_Warm.ext" lists as "Warm" when stripped, "01_Warm" when kept.
        const bool keepPrefix = ! stripPrefixes && category.isUser;

        for (const auto& file : listFolder (folder, juce::File::findFiles, "*." + folders.extension))
        {
            const auto bytes = readPresetFileData (file);

            // Unreadable or undecodable files are skipped without a trace, so presetIndex counts
            // listed presets only.
            if (! bytes.has_value() || ! decodePreset (*bytes, folders.legacyPresetLength).has_value())
                continue;

            PresetEntry entry;
            entry.valid = true;
            entry.name = PresetCatalogue::displayName (file.getFileName(), keepPrefix);
            entry.presetIndex = category.presets.size();
            entry.categoryIndex = category.index;
            entry.isUser = category.isUser;
            entry.path = file.getFullPathName();
            category.presets.add (entry);
        }

        return true;
    }
}

//==============================================================================
juce::File PresetFolders::factoryRoot() const { return sharedFolder.getChildFile (factoryFolderName); }
juce::File PresetFolders::userRoot() const    { return userFolder.getChildFile (userFolderName); }

juce::File PresetFolders::folderOf (const PresetCategory& category) const
{
    if (category.isUser)
        return userFolder.getChildFile (category.folder);

    return sharedFolder.getChildFile (factoryFolderName + "/" + category.folder);
}

juce::String PresetFolders::key() const
{
    // A NUL separator keeps field boundaries apart: ("ab", "c") and ("a", "bc") give different
    // keys as long as no field holds a NUL.
    return juce::StringArray { userFolder.getFullPathName(), sharedFolder.getFullPathName(), factoryFolderName,
                               userFolderName, extension, juce::String (legacyPresetLength) }
        .joinIntoString (juce::String::charToString (0));
}

//==============================================================================
PresetCatalogue::FolderStamp PresetCatalogue::FolderStamp::of (const juce::File& folder)
{
    return of (folder.getFullPathName());
}

PresetCatalogue::FolderStamp PresetCatalogue::FolderStamp::of (const juce::String& path)
{
    FolderStamp stamp;
    stamp.path = path;

    struct stat info {};
    // Only a directory counts as existing; a plain file at the path leaves exists false and
    // device, inode and time at zero.
    if (stat (stamp.path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode))
    {
        stamp.exists = true;
        stamp.device = (uint64_t) info.st_dev;
        stamp.inode = (uint64_t) info.st_ino;
       #if JUCE_MAC
        // macOS names the modification time st_mtimespec; other systems use st_mtim.
        stamp.modifiedNs = nanoseconds (info.st_mtimespec);
       #else
        stamp.modifiedNs = nanoseconds (info.st_mtim);
       #endif
    }

    return stamp;
}

bool PresetCatalogue::FolderStamp::operator== (const FolderStamp& other) const
{
    // Device and inode tell a folder replaced at the same path apart even when its time matches.
    return path == other.path && exists == other.exists && device == other.device && inode == other.inode
           && modifiedNs == other.modifiedNs;
}

juce::String PresetCatalogue::displayName (const juce::String& text, bool keepPrefix)
{
    auto name = text;

    if (! keepPrefix)
    {
        // Everything up to the first underscore goes: "01_Bright_Pad.x" gives "Bright_Pad".
        const auto firstUnderscore = text.indexOfChar ('_');

        if (firstUnderscore < 0)
            return "Unknown name";

        name = text.substring (firstUnderscore + 1);
    }

    // Only the last full stop and what follows are dropped: "A.b.x" gives "A.b".
    const auto lastStop = name.lastIndexOfChar ('.');
    return lastStop >= 0 ? name.substring (0, lastStop) : name;
}

std::shared_ptr<const PresetCatalogue> PresetCatalogue::scan (const PresetFolders& folders)
{
    auto catalogue = std::make_shared<PresetCatalogue>();
    // Taken before any folder is examined, so a change made during the scan has a later time and
    // sets readWhileChanging.
    const auto readStartNs = wallClockNs();

    const auto addCategory = [&] (bool isUser, const juce::String& name, const juce::String& folder, bool stripPrefixes)
    {
        PresetCategory category;
        category.isUser = isUser;
        category.name = name;
        category.folder = folder;
        // The index is taken before the add, so it equals the category's position in the array.
        category.index = catalogue->categories.size();
        readCategory (folders, category, stripPrefixes, *catalogue, readStartNs);
        catalogue->categories.add (std::move (category));
    };

    // The two roots are stamped too: a category folder appearing or going changes their times.
    for (const auto& root : { folders.factoryRoot(), folders.userRoot() })
    {
        auto stamp = FolderStamp::of (root);
        catalogue->readWhileChanging = catalogue->readWhileChanging || stamp.modifiedNs > readStartNs - folderTimeResolutionNs;
        catalogue->stamps.push_back (std::move (stamp));
    }

    for (const auto& folder : listFolder (folders.factoryRoot(), juce::File::findDirectories, "*"))
        addCategory (false, displayName (folder.getFileName(), false), folder.getFileName(), false);

    for (const auto& folder : listFolder (folders.userRoot(), juce::File::findDirectories, "*"))
        addCategory (true, displayName (folder.getFileName(), false), folders.userFolderName + "/" + folder.getFileName(), true);

    // The user root comes last, named after its folder, with its file names kept whole.
    addCategory (true, folders.userFolderName, folders.userFolderName, false);
    return catalogue;
}

std::shared_ptr<const PresetCatalogue> PresetCatalogue::withCategoryRescanned (const PresetFolders& folders, int categoryIndex,
                                                                               bool stripPrefixes) const
{
    if (! juce::isPositiveAndBelow (categoryIndex, categories.size())
        || ! folders.folderOf (categories.getReference (categoryIndex)).exists())
        return {};

    // The original catalogue stays unchanged for whoever holds it; the copy also inherits its
    // readWhileChanging flag.
    auto copy = std::make_shared<PresetCatalogue> (*this);
    auto& category = copy->categories.getReference (categoryIndex);

    // The category's folder gets the stamp of this reading; the others keep theirs.
    const auto path = folders.folderOf (category).getFullPathName();
    // The old stamp of this folder is dropped; readCategory appends the new one at the end.
    copy->stamps.erase (std::remove_if (copy->stamps.begin(), copy->stamps.end(),
                                        [&path] (const FolderStamp& s) { return s.path == path; }),
                        copy->stamps.end());

    readCategory (folders, category, stripPrefixes, *copy, wallClockNs());
    return copy;
}

bool PresetCatalogue::mayBeOutOfDate() const
{
    if (readWhileChanging)
        return true;

    // Each path is stat'ed again: a folder appearing, vanishing, being replaced or being modified
    // makes the stamps differ.
    for (const auto& stamp : stamps)
        if (! (FolderStamp::of (stamp.path) == stamp))
            return true;

    return false;
}

//==============================================================================
const juce::Array<PresetCategory>& PresetCategoryList::list() const noexcept
{
    // The static empty array lets the list be read before the library points it at a catalogue.
    static const juce::Array<PresetCategory> none;
    return held != nullptr ? held->categories : none;
}
