/*
 * Polls the user preset folder by building a sorted listing of its preset files and of each
 * sub-folder with the preset files directly inside it, and compares that listing with the one kept
 * from the previous poll. The timer, started in the constructor unless the interval is 0, calls
 * checkForChanges, and resync replaces the stored listing without reporting. Only one level of
 * sub-folders is read, and a file counts as a preset by its extension alone.
 */
#include "presets/browser/PresetChangeObserver.h"

#include "presets/PresetFormat.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace
{
    bool isPresetFileName (const char* name)
    {
        // suffixLength counts the dot plus the extension, and the name must be strictly longer, so
        // a bare dot-and-extension name is not a preset. Example: with an extension "abc", "x.abc"
        // has length 5 > 4 and its dot at index 1.
        static constexpr auto suffixLength = std::char_traits<char>::length (PresetFormat::fileExtension) + 1;
        const auto length = std::strlen (name);

        return length > suffixLength
            && name[length - suffixLength] == '.'
            && std::strcmp (name + length - suffixLength + 1, PresetFormat::fileExtension) == 0;
    }

    int64_t modificationNanoseconds (const struct stat& info)
    {
       #if JUCE_MAC
        // Seconds and nanoseconds form one count, so a rewrite within the same second still
        // changes the value wherever the file system keeps finer times.
        return (int64_t) info.st_mtimespec.tv_sec * 1000000000 + info.st_mtimespec.tv_nsec;
       #else
        return (int64_t) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
       #endif
    }

    // The names in `folder` (symbolic links followed), each with its status; nothing when the
    // folder cannot be read.
    template <typename Visit>
    void forEachEntry (const std::string& folder, Visit&& visit)
    {
        auto* dir = opendir (folder.c_str());

        if (dir == nullptr)
            return;

        while (const auto* entry = readdir (dir))
        {
            if (std::strcmp (entry->d_name, ".") == 0 || std::strcmp (entry->d_name, "..") == 0)
                continue;

            struct stat info {};

            // stat follows symbolic links, so a link to a folder is listed as a folder; an entry
            // whose status cannot be read is skipped.
            if (stat ((folder + "/" + entry->d_name).c_str(), &info) == 0)
                visit (entry->d_name, info);
        }

        closedir (dir);
    }
}

bool PresetChangeObserver::ListedItem::operator== (const ListedItem& other) const
{
    return relativePath == other.relativePath && isFolder == other.isFolder && fileId == other.fileId
        && size == other.size && modifiedNanoseconds == other.modifiedNanoseconds;
}

PresetChangeObserver::PresetChangeObserver (Delegate& delegateToUse, const juce::File& folder, int intervalMilliseconds)
    : userPresetsFolder (folder),
      delegate (delegateToUse),
      last (takeListing())
{
    if (intervalMilliseconds > 0)
        startTimer (intervalMilliseconds);
}

PresetChangeObserver::~PresetChangeObserver()
{
    stopTimer();
}

PresetChangeObserver::Listing PresetChangeObserver::takeListing() const
{
    Listing listing;
    const auto root = userPresetsFolder.getFullPathName().toStdString();

    const auto item = [] (std::string path, const struct stat& info)
    {
        // Inode, size and modification time together make a replaced file of the same name and
        // size still compare unequal.
        return ListedItem { std::move (path), S_ISDIR (info.st_mode), (uint64_t) info.st_ino,
                            (int64_t) info.st_size, modificationNanoseconds (info) };
    };

    forEachEntry (root, [&] (const char* name, const struct stat& info)
    {
        if (S_ISDIR (info.st_mode))
        {
            // The folder itself, not its times: those change with every file written inside,
            // presets or not.
            listing.subFolders.push_back ({ name, true, 0, 0, 0 });

            forEachEntry (root + "/" + name, [&] (const char* fileName, const struct stat& fileInfo)
            {
                // Folders nested deeper are not entered. The presets found get the path
                // "folder/file", so after sorting they follow their folder's own entry.
                if (! S_ISDIR (fileInfo.st_mode) && isPresetFileName (fileName))
                    listing.subFolders.push_back (item (std::string (name) + "/" + fileName, fileInfo));
            });
        }
        else if (isPresetFileName (name))
        {
            listing.rootPresets.push_back (item (name, info));
        }
    });

    const auto byPath = [] (const ListedItem& a, const ListedItem& b) { return a.relativePath < b.relativePath; };
    // Sorting makes the comparison in checkForChanges independent of the order in which readdir
    // returns names.
    std::sort (listing.rootPresets.begin(), listing.rootPresets.end(), byPath);
    std::sort (listing.subFolders.begin(), listing.subFolders.end(), byPath);
    return listing;
}

const char* PresetChangeObserver::checkForChanges()
{
    auto now = takeListing();
    const char* message = nullptr;

    // A sub-folder change takes precedence and is reported as "p" even when root presets changed
    // in the same poll.
    if (now.subFolders != last.subFolders)
        message = "p";
    else if (now.rootPresets != last.rootPresets)
        message = "r";

    // The new listing is stored before the delegate is called, so a check made from inside
    // presetChanged compares with it and does not report the same change twice.
    last = std::move (now);

    if (message != nullptr)
        delegate.presetChanged (this, message);

    return message;
}

void PresetChangeObserver::resync()
{
    last = takeListing();
}

void PresetChangeObserver::timerCallback()
{
    checkForChanges();
}
