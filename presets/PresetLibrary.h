#pragma once

#include "platform/HBProductFolders.h"
#include "presets/PresetCatalogue.h"
#include "presets/PresetFormat.h"
#include "presets/SharedPresetCatalogue.h"
#include "presets/UserPresetWriter.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The catalogue of every preset on disk and the current preset.
//
// Factory presets sit machine-wide in <shared folder>/Factory Presets/<category>/, user presets in
// <user folder>/User Presets/ (the user root category) and its direct sub-folders (one user
// category each). Categories are listed factory first, then the user sub-folders, and the user
// root category always last. A file is listed when its name ends in ".tovipreset" and its bytes
// pass decodePreset; names shown are derived from file and folder names by makeDisplayName.
//
// The categories are a catalogue shared with every other library of the process on the same
// folders (SharedPresetCatalogue): an instance that is made reads nothing from disk but the
// folders' times, and what one instance reads anew the next one takes. Each library has its own
// current preset and keeps using the catalogue it took until it looks again (refresh, rescan).
//
// Neither constructor touches the preset folders: the owner calls refresh() or rescan().
//
// Threads: the library belongs to one thread, its owner: the thread that makes it and, once it
// is in use, the message thread, where the editor's browser works. Only the owner calls the
// methods that change it, and it reads `categories` and `current` directly. It changes them while
// holding its lock, so other threads (a host's state calls) can use the methods marked "any
// thread", which take the lock. The audio thread never uses the library.
class PresetLibrary
{
public:
    // Folders of the product "Tovi" below the operating system's application-data folders.
    PresetLibrary();

    // Folders below the given base folders instead (the user's and the machine's application-data
    // folders, see HBProductFolders).
    PresetLibrary (const juce::File& userApplicationSupport, const juce::File& machineApplicationSupport);

    // The folders another object of the product has already resolved (the processor's settings),
    // so an instance looks them up once.
    explicit PresetLibrary (const HBProductFolders& resolvedFolders);

    // The settings every library works by; they never change.
    static constexpr const char* productName = "Tovi";
    static constexpr int32_t formatWord = PresetFormat::formatWord;          // written into every saved preset's header
    static constexpr const char* extension = PresetFormat::fileExtension;    // preset file extension, without the full stop
    static constexpr const char* appGroupId = "group.hollbrink.tovi";        // handed to `folders`
    static constexpr int32_t legacyPresetLength = PresetFormat::legacyPresetLength;
    static constexpr const char* factoryFolderName = "Factory Presets";     // below folders.sharedFolder
    static constexpr const char* userFolderName = "User Presets";           // below folders.userFolder

    PresetEntry current;                 // changed only by the owner, through the methods below
    PresetCategoryList categories;       // of the catalogue in use
    const HBProductFolders folders;      // resolved at construction

    // Rebuilds every category from disk. Afterwards there is no current preset (`current.valid`
    // false, `current.name` "missing preset") until something selects one.
    void rescan();

    // How refresh() makes sure that the catalogue it takes lists what is on disk.
    enum class Check
    {
        folderTimes,        // looks at the folders' times now, reads them again when one changed
        readAgain,          // reads every folder again
        recentLook          // trusts a look at the folders taken in the last second, as when a
                            // host makes one instance after another; whatever a user sees of the
                            // presets (the browser, a state naming a preset it lacks) looks again
    };

    // Takes the newest catalogue of the folders, read anew when `check` finds that necessary. The
    // current preset stays
    // where it was: the same file in the category at the same place, else the same file
    // anywhere, else the preset of that name in the category with the same folder; when that
    // folder has gone, the first preset of that name in a category of that name. When none is
    // left it stays current by name only (invalid).
    void refresh (Check check = Check::folderTimes);

    // Told on the owner thread whenever refresh() or rescan() replaced the catalogue in use, with
    // the one that was in use before, so that what shows it can find its place again.
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        virtual void presetCatalogueReplaced (const PresetCatalogue& previous) = 0;
    };

    Delegate* delegate = nullptr;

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

    // Makes `entry` current as it is (a listed preset, or one that is current by name only).
    void setCurrent (const PresetEntry& entry);

    // Leaves no listed preset current: `current` becomes invalid and takes `name`.
    void setCurrentUnlisted (const juce::String& name);

    // What a host's saved state says of the current preset: the name hashes (juce::String's
    // hashCode) of its category and its name, when there is a current listed preset. A category
    // index out of the catalogue's range counts as the empty name, whose hash is 0.
    struct Reference
    {
        bool valid = false;
        int32_t categoryHash = 0;
        int32_t presetHash = 0;
    };

    // Any thread. The current preset's reference; after selectLater, the one it asked for.
    Reference currentReference() const;

    // Makes current the first preset, categories in order, whose category name and own name have
    // these hashes; when the catalogue in use has none, the newest catalogue is taken and asked
    // again. With no such preset `current` becomes invalid and keeps its name.
    void selectByHashes (int32_t categoryHash, int32_t presetHash);

    // Any thread: selectByHashes for a thread that is not the owner. The reference answers at once
    // (looked up in the newest catalogue); the selection itself waits for the owner's next
    // applyRequestedSelection(). A later request replaces an earlier one, whichever of the two
    // kinds each is.
    void selectLater (int32_t categoryHash, int32_t presetHash);

    // Any thread: selectByName for a thread that is not the owner, asked for as selectLater asks
    // (the reference answers with the names' hashes).
    void selectByNameLater (const juce::String& categoryName, const juce::String& presetName);

    // Carries out what selectLater or selectByNameLater asked for last, if anything; on the owner
    // thread.
    void applyRequestedSelection();

    // The whole file of a listed preset, still to be checked with decodePreset. Nothing when an
    // index is out of range or the file is missing, not a regular file, unreadable, shorter than
    // its size or larger than PresetFormat::maxFileSize.
    std::optional<juce::MemoryBlock> readPresetFile (int categoryIndex, int presetIndex) const;

    // Why savePreset saved nothing: SaveFailure::refused also for a category index out of range
    // or of a factory category, and for an empty payload.
    using SaveFailure = UserPresetWriter::Failure;

    // Saves `payload` as the user preset `name`, in the file "<name>.tovipreset" of the
    // "User Presets" folder whatever user category is given, replacing a file of that name.
    // Returns true when the file was written.
    //
    // Refused, with nothing written and nothing changed: a category index out of range or of a
    // factory category, an empty payload, and a name that is not a plain file name (see
    // isAcceptablePresetName). When the "User Presets" path exists as a plain file, nothing is
    // written (SaveFailure::fileInPlaceOfFolder).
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

    // Whether `name` can name a preset file inside the user folder: not empty, not "." or "..",
    // and free of path separators ("/" and "\") and control characters (below U+0020, and U+007F).
    static bool isAcceptablePresetName (const juce::String& name);

    // Whether stepping back or forward from the current preset is offered.
    bool hasPrevious() const;
    bool hasNext() const;

    // A step as the preset bar's arrows take it. When hasNext() holds, selectNext() makes the
    // next preset of the current one's category current, or at the end of that category the
    // first preset of the next one; when hasPrevious() holds, selectPrevious() makes the preset
    // before it current, or at the start of its category the last preset of the category before.
    // Returns whether a step was offered; the selection itself fails, leaving `current` as it
    // was, when the category stepped into is empty.
    bool selectNext();
    bool selectPrevious();

    // Whether `entry` lies directly in the "User Presets" folder, the folder every save writes
    // into: of the user presets, only those can be deleted and saved over.
    bool isInUserRootFolder (const PresetEntry& entry) const;

    // The folder a category's presets are listed from.
    juce::File folderOf (const PresetCategory& category) const;

    // The "User Presets" folder, the user root category's folder and the target of every save.
    juce::File userPresetsFolder() const;

    // The folders and rules scans of this library read by.
    PresetFolders presetFolders() const;

    // The catalogue shared with the other libraries on these folders; on the owner thread. The
    // folders and names above are taken when it is first asked for.
    SharedPresetCatalogue& sharedCatalogue();

private:
    void useCatalogue (std::shared_ptr<const PresetCatalogue> replacement, bool keepCurrent);
    void reselectAfterReplacing (const PresetCatalogue& previous, const PresetEntry& before);
    const PresetEntry* findByHashes (const PresetCatalogue&, int32_t categoryHash, int32_t presetHash) const;

    const UserPresetWriter writer;       // writes into the "User Presets" folder of `folders`

    // Guards what other threads read: the catalogue in use, `current`, `shared` and a requested
    // selection. Held in its own allocation so that a library can be moved before it is in use.
    std::unique_ptr<std::mutex> lock = std::make_unique<std::mutex>();

    std::shared_ptr<SharedPresetCatalogue> shared;

    struct RequestedSelection
    {
        int32_t categoryHash = 0;
        int32_t presetHash = 0;
        bool found = false;          // in the newest catalogue when it was asked for

        // Asked for by name (selectByNameLater): a preset the library does not list then shows
        // under this name.
        bool byName = false;
        juce::String categoryName, presetName;
    };

    // selectByHashes without touching a requested selection.
    void selectByHashesNow (int32_t categoryHash, int32_t presetHash);

    // Records `request`, looked up in the newest catalogue, as the one the owner carries out next.
    void request (RequestedSelection request);

    std::optional<RequestedSelection> requested;

    // What currentReference answers without a request: made with `current` by setCurrent, from
    // the catalogue in use then, so that it never pairs a preset with another catalogue's category
    // while a new catalogue is taken in and the current preset found again in it.
    Reference currentAsReference;

    Reference referenceOf (const PresetEntry&) const;
};
