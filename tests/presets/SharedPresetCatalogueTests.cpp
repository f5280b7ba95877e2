// One reading of the preset folders, shared by every library of the process on the same folders:
// libraries made while nothing changed read nothing, and any change on disk is seen by the next
// library that looks.

#include "presets/PresetLibrary.h"
#include "tests/presets/PresetTestFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <string>

using namespace PresetTestFiles;

namespace
{
    // A user and a machine data folder, both below one temporary folder.
    struct Folders
    {
        Folders()
        {
            userBase.createDirectory();
            machineBase.getChildFile ("Hollbrink/Tovi").createDirectory();
        }

        juce::File factory (const juce::String& relativePath) const
        {
            return juce::File (machineBase.getFullPathName() + "/Hollbrink/Tovi/Factory Presets/" + relativePath);
        }

        juce::File user (const juce::String& relativePath) const
        {
            return juce::File (userBase.getFullPathName() + "/Hollbrink/Tovi/User Presets/" + relativePath);
        }

        // Sets the time of every folder back by `hours`. A reading right after a change could
        // not tell a second change in the same clock tick, so the catalogue distrusts folders
        // changed just before it read them; aged folders make the tests see what the folder
        // times alone tell.
        void age (double hours = 2.0) const
        {
            const auto hourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (hours);
            auto folders = temp.path().findChildFiles (juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::no);
            folders.add (temp.path());

            for (const auto& folder : folders)
                ASSERT_TRUE (folder.setLastModificationTime (hourAgo)) << folder.getFullPathName();
        }

        TempFolder temp;
        const juce::File userBase = temp / "user";
        const juce::File machineBase = temp / "machine";
    };

    // Every category and preset a library lists.
    template <typename Categories>
    std::string describe (const Categories& categories)
    {
        std::string text;

        for (const auto& category : categories)
        {
            text += (category.name + " (" + category.folder + "):").toStdString();

            for (const auto& preset : category.presets)
                text += " " + preset.name.toStdString();

            text += "\n";
        }

        return text;
    }

    // What reading the folders now lists (without telling any library).
    std::string freshReading (const PresetLibrary& library)
    {
        return describe (PresetCatalogue::scan (library.presetFolders())->categories);
    }

    void fill (const Folders& folders)
    {
        ASSERT_TRUE (writePreset (folders.factory ("01_General/01_Default.tovipreset")));
        ASSERT_TRUE (writePreset (folders.factory ("01_General/02_Wide.tovipreset")));
        ASSERT_TRUE (writePreset (folders.factory ("02_Rooms/01_Hall.tovipreset")));
        ASSERT_TRUE (writePreset (folders.user ("Night.tovipreset")));
        ASSERT_TRUE (writePreset (folders.user ("Mine/1_Old.tovipreset")));
        folders.age();
    }
}

TEST (SharedPresetCatalogue, LibrariesOnTheSameFoldersReadThemOnce)
{
    const Folders folders;
    fill (folders);

    PresetLibrary first (folders.userBase, folders.machineBase);
    first.refresh();
    ASSERT_EQ (first.sharedCatalogue().scansDone(), 1);
    EXPECT_EQ (describe (first.categories), freshReading (first));

    for (int i = 0; i < 5; ++i)
    {
        PresetLibrary another (folders.userBase, folders.machineBase);
        another.refresh();
        EXPECT_EQ (&another.sharedCatalogue(), &first.sharedCatalogue());
        EXPECT_EQ (another.categories.catalogue(), first.categories.catalogue());
    }

    EXPECT_EQ (first.sharedCatalogue().scansDone(), 1);

    // Other folders have a catalogue of their own.
    const Folders otherFolders;
    fill (otherFolders);
    PresetLibrary elsewhere (otherFolders.userBase, otherFolders.machineBase);
    elsewhere.refresh();
    EXPECT_NE (&elsewhere.sharedCatalogue(), &first.sharedCatalogue());
    EXPECT_EQ (elsewhere.sharedCatalogue().scansDone(), 1);
}

TEST (SharedPresetCatalogue, AnyChangeOnDiskIsSeenByTheNextLibraryThatLooks)
{
    struct Change
    {
        const char* what;
        std::function<bool (const Folders&)> make;
    };

    const Change changes[] = {
        { "a preset copied into the user root", [] (const Folders& f) { return writePreset (f.user ("Copied.tovipreset")); } },
        { "a preset deleted from a user sub-folder", [] (const Folders& f) { return f.user ("Mine/1_Old.tovipreset").deleteFile(); } },
        { "a user sub-folder made", [] (const Folders& f) { return writePreset (f.user ("Later/1_New.tovipreset")); } },
        { "a user sub-folder removed", [] (const Folders& f) { return f.user ("Mine").deleteRecursively(); } },
        { "a factory category added", [] (const Folders& f) { return writePreset (f.factory ("03_Near/01_Close.tovipreset")); } },
        { "a factory preset renamed", [] (const Folders& f)
          { return f.factory ("02_Rooms/01_Hall.tovipreset").moveFileTo (f.factory ("02_Rooms/01_Cave.tovipreset")); } },
        { "the factory folder gone", [] (const Folders& f) { return f.factory ("").deleteRecursively(); } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        const Folders folders;
        fill (folders);

        PresetLibrary before (folders.userBase, folders.machineBase);
        before.refresh();
        const auto listedBefore = describe (before.categories);

        ASSERT_TRUE (change.make (folders));

        // Only the folders the change touched have new times; the clock moves past them, so the
        // next reading is trusted.
        juce::Thread::sleep (PresetCatalogue::changeResolutionMs + 10);

        PresetLibrary after (folders.userBase, folders.machineBase);
        after.refresh();
        EXPECT_EQ (describe (after.categories), freshReading (after));
        EXPECT_NE (describe (after.categories), listedBefore);
        EXPECT_EQ (after.sharedCatalogue().scansDone(), 2);

        // A library keeps what it took until it looks again.
        EXPECT_EQ (describe (before.categories), listedBefore);
        before.refresh();
        EXPECT_EQ (describe (before.categories), describe (after.categories));
        EXPECT_EQ (after.sharedCatalogue().scansDone(), 2);
    }
}

TEST (SharedPresetCatalogue, APresetSavedThroughOneLibraryIsListedByTheNext)
{
    const Folders folders;
    fill (folders);

    PresetLibrary first (folders.userBase, folders.machineBase);
    first.refresh();
    PresetLibrary second (folders.userBase, folders.machineBase);
    second.refresh();

    // Both save, each from the catalogue it holds: neither save hides the other's.
    ASSERT_TRUE (first.savePreset (payload (3), "From first", first.categories.size() - 1));
    ASSERT_TRUE (second.savePreset (payload (4), "From second", second.categories.size() - 1));

    PresetLibrary third (folders.userBase, folders.machineBase);
    third.refresh();
    const auto& root = third.categories.getLast().presets;
    std::string names;
    for (const auto& preset : root)
        names += preset.name.toStdString() + ";";
    EXPECT_EQ (names, "From first;From second;Night;");
}

TEST (SharedPresetCatalogue, ARefreshKeepsTheCurrentPresetAtItsFileWhenTwoCategoriesShareAName)
{
    // A factory category and a user sub-folder both show as "Wide", each with a preset "Far".
    const Folders folders;
    ASSERT_TRUE (writePreset (folders.factory ("01_Wide/01_Far.tovipreset")));
    ASSERT_TRUE (writePreset (folders.user ("2_Wide/1_Far.tovipreset")));

    PresetLibrary library (folders.userBase, folders.machineBase);
    library.refresh();
    ASSERT_EQ (library.categories[0].name, "Wide");
    ASSERT_EQ (library.categories[1].name, "Wide");
    ASSERT_TRUE (library.selectByIndex (1, 0));
    const auto userFar = library.current.path;

    library.refresh (PresetLibrary::Check::readAgain);
    EXPECT_TRUE (library.current.valid);
    EXPECT_EQ (library.current.path, userFar);
    EXPECT_EQ (library.current.categoryIndex, 1);

    // A user category made before it moves it; the preset stays the same file.
    ASSERT_TRUE (writePreset (folders.user ("1_Aa/1_X.tovipreset")));
    library.refresh (PresetLibrary::Check::readAgain);
    EXPECT_EQ (library.current.path, userFar);
    EXPECT_EQ (library.current.categoryIndex, 2);

    // Its file gone, the preset of that name in the category with the same folder counts.
    ASSERT_TRUE (juce::File (userFar).moveFileTo (folders.user ("2_Wide/2_Far.tovipreset")));
    library.refresh (PresetLibrary::Check::readAgain);
    EXPECT_TRUE (library.current.valid);
    EXPECT_EQ (library.current.path, folders.user ("2_Wide/2_Far.tovipreset").getFullPathName());

    // With no preset of that name left in its folder, it stays current by name only (the
    // factory's "Wide" has a "Far" too, but that is another preset).
    ASSERT_TRUE (folders.user ("2_Wide/2_Far.tovipreset").deleteFile());
    library.refresh (PresetLibrary::Check::readAgain);
    EXPECT_FALSE (library.current.valid);
    EXPECT_EQ (library.current.name, "Far");
}

TEST (SharedPresetCatalogue, AFolderChangedJustBeforeItWasReadIsReadAgainByTheNextLibrary)
{
    // A change in the same clock tick as the reading before it leaves the folder's time as the
    // reading saw it. Here the time is put back by hand to what the reading saw.
    const Folders folders;
    fill (folders);
    ASSERT_TRUE (writePreset (folders.user ("Fresh.tovipreset")));   // the root changes just now

    PresetLibrary first (folders.userBase, folders.machineBase);
    first.refresh();
    const auto root = folders.user ("");
    const auto timeSeen = PresetCatalogue::FolderStamp::of (root);

    ASSERT_TRUE (writePreset (folders.user ("Same tick.tovipreset")));
    struct timespec times[2] {};
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = (time_t) (timeSeen.modifiedNs / 1000000000);
    times[1].tv_nsec = (long) (timeSeen.modifiedNs % 1000000000);
    ASSERT_EQ (utimensat (AT_FDCWD, root.getFullPathName().toRawUTF8(), times, 0), 0);
    ASSERT_TRUE (PresetCatalogue::FolderStamp::of (root) == timeSeen);

    PresetLibrary second (folders.userBase, folders.machineBase);
    second.refresh();
    EXPECT_EQ (describe (second.categories), freshReading (second));
}
