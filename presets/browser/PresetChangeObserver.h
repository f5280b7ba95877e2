#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>
#include <string>
#include <vector>

// Watches the user's preset folders while it exists, so presets copied in by hand or saved by
// another instance of the plug-in show up without reopening the editor.
//
// A timer compares a cheap listing of the "User Presets" folder (its preset files and its
// sub-folders with their preset files: names, file identities, sizes and modification times) with
// the previous one. When preset files of the folder itself changed it sends the message "r"; when
// a sub-folder appeared or vanished, or the presets inside one changed, it sends "p". Nothing is
// sent, and nothing rescanned, while the folders stay as they were.
class PresetChangeObserver : private juce::Timer
{
public:
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        // `message` is "r" (the user root folder's presets changed) or "p" (the preset folders
        // changed); `source` is the observer that saw it.
        virtual void presetChanged (PresetChangeObserver* source, const char* message) = 0;
    };

    static constexpr int defaultIntervalMilliseconds = 500;

    // Takes the first listing at once and then checks every `intervalMilliseconds` (0: only when
    // checkForChanges is called).
    PresetChangeObserver (Delegate& delegate, const juce::File& userPresetsFolder,
                          int intervalMilliseconds = defaultIntervalMilliseconds);
    ~PresetChangeObserver() override;

    // Lists the folders now; reports and returns the message for a change ("r" or "p"), or
    // returns nullptr when nothing changed.
    const char* checkForChanges();

    // Takes the folders as they are now as the state to compare with, without reporting.
    void resync();

    const juce::File userPresetsFolder;

private:
    // One listed file or folder, by its path below the watched folder.
    struct ListedItem
    {
        std::string relativePath;
        bool isFolder = false;
        uint64_t fileId = 0;
        int64_t size = 0;
        int64_t modifiedNanoseconds = 0;

        bool operator== (const ListedItem& other) const;
    };

    struct Listing
    {
        std::vector<ListedItem> rootPresets;    // preset files directly in the folder
        std::vector<ListedItem> subFolders;     // sub-folders and the preset files in them
    };

    Listing takeListing() const;
    void timerCallback() override;

    Delegate& delegate;
    Listing last;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetChangeObserver)
};
