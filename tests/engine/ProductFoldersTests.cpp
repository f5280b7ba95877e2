// Where the product keeps its data, and its settings file.

#include "engine/HBGlobalSettings.h"
#include "engine/ToviAudioProcessor.h"
#include "platform/PlatformFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

// An absolute XDG_DATA_HOME is used as it is; an empty or relative one falls back to .local/share
// under the home folder.
TEST (PlatformFolders, UserDataFolderFollowsXdgDataHome)
{
    const juce::File home ("/home/someone");
    EXPECT_EQ (PlatformFolders::userApplicationSupportFor ("/data/me", home), juce::File ("/data/me"));
    EXPECT_EQ (PlatformFolders::userApplicationSupportFor ("", home), juce::File ("/home/someone/.local/share"));
    EXPECT_EQ (PlatformFolders::userApplicationSupportFor ("relative/data", home), juce::File ("/home/someone/.local/share"));
}

TEST (PlatformFolders, MachineDataFolderIsTheFirstHoldingTheMakerFolder)
{
    TempFolder temp;
    // Only b and c hold the maker folder, so the search must stop at the first match in list
    // order.
    const auto a = temp / "a", b = temp / "b", c = temp / "c";
    for (const auto& f : { a, b, c }) f.createDirectory();
    b.getChildFile ("Hollbrink").createDirectory();
    c.getChildFile ("Hollbrink").createDirectory();

    const auto dirs = [] (std::initializer_list<juce::File> folders)
    {
        juce::StringArray paths;
        for (const auto& f : folders) paths.add (f.getFullPathName());
        return paths.joinIntoString (":");
    };

    // The colon-separated list is searched in order, so b wins over c.
    EXPECT_EQ (PlatformFolders::machineApplicationSupportFor (dirs ({ a, b, c }), "Hollbrink"), b);
    // When no entry holds the maker folder, the first entry of the list is the answer.
    EXPECT_EQ (PlatformFolders::machineApplicationSupportFor (dirs ({ a }), "Hollbrink"), a);
    // The relative entry is skipped even though it comes first.
    EXPECT_EQ (PlatformFolders::machineApplicationSupportFor ("relative:" + dirs ({ c }), "Hollbrink"), c);
    // With an empty list, the expected answer depends on this machine: /usr/local/share, unless
    // only /usr/share holds the maker folder.
    EXPECT_EQ (PlatformFolders::machineApplicationSupportFor ("", "Hollbrink").getFullPathName(),
               (juce::File ("/usr/local/share/Hollbrink").isDirectory() || ! juce::File ("/usr/share/Hollbrink").isDirectory())
                   ? "/usr/local/share" : "/usr/share");
}

TEST (PlatformFolders, BundleResourcesSitBesideTheArchitectureFolder)
{
    // Resources is the sibling of the architecture folder that holds the shared library, both
    // inside Contents.
    EXPECT_EQ (PlatformFolders::bundleResourcesFor (juce::File ("/usr/lib/vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so")),
               juce::File ("/usr/lib/vst3/Tovi.vst3/Contents/Resources"));
}

TEST (HBProductFolders, CreatesTheUserFoldersButNeverTheSharedOnes)
{
    TempFolder temp;
    const auto user = temp / "user", machine = temp / "machine";
    user.createDirectory();
    machine.createDirectory();

    // The arguments are the product name, the group id, the user base folder and the machine base
    // folder. The user folder is created under Hollbrink/Tovi, while the shared folder stays the
    // maker folder because Hollbrink/Tovi is missing under the machine base.
    const HBProductFolders withoutMaker ("Tovi", "group.id", user, machine);
    EXPECT_EQ (withoutMaker.userFolder, user.getChildFile ("Hollbrink/Tovi"));
    EXPECT_TRUE (withoutMaker.userFolder.isDirectory());
    EXPECT_EQ (withoutMaker.sharedFolder, machine.getChildFile ("Hollbrink"));   // the missing maker folder
    EXPECT_FALSE (withoutMaker.sharedFolder.exists());
    EXPECT_STREQ (withoutMaker.appGroupId, "group.id");
    EXPECT_EQ (withoutMaker.productName, "Tovi");

    (machine.getChildFile ("Hollbrink")).createDirectory();
    // Once the maker folder exists, the shared folder is the product folder inside it, and it is
    // still not created. A null group id is accepted.
    const HBProductFolders withMaker ("Tovi", nullptr, user, machine);
    EXPECT_EQ (withMaker.sharedFolder, machine.getChildFile ("Hollbrink/Tovi"));
    EXPECT_FALSE (withMaker.sharedFolder.exists());
}

TEST (HBProductFolders, AUserFolderThatCannotBeCreatedIsNotFatal)
{
    TempFolder temp;
    (temp / "user").replaceWithText ("a file where a folder should be");
    // A file stands where the user folder's first level should be, so the folder cannot be
    // created; construction must still succeed, and userFolder simply does not exist as a folder.
    const HBProductFolders folders ("Tovi", nullptr, temp / "user", temp / "machine");
    EXPECT_FALSE (folders.userFolder.isDirectory());
}

TEST (HBGlobalSettings, ZoomIsKeptInTheUserSettingsFile)
{
    TempFolder temp;
    // The settings file lies in the user folder and is named after the product.
    const auto settingsPath = temp / "user/Hollbrink/Tovi/Tovi.settings";
    {
        // The inner scope destroys this instance before the reopened one is made, so the second
        // instance can only read what the first saved to disk.
        HBGlobalSettings settings (temp / "user", temp / "machine");
        EXPECT_FALSE (settingsPath.exists());   // nothing is written until a value changes
        EXPECT_EQ (settings.settingsFile->getValue ("Zoom", "100"), "100");
        settings.settingsFile->setValue ("Zoom", "150");
        EXPECT_TRUE (settings.settingsFile->save());
    }
    EXPECT_TRUE (settingsPath.existsAsFile());

    HBGlobalSettings reopened (temp / "user", temp / "machine");
    EXPECT_EQ (reopened.settingsFile->getValue ("Zoom", "100"), "150");
    EXPECT_EQ (reopened.settingsFile->getValue ("zoom", "100"), "100");   // keys are case-sensitive
}

TEST (HBGlobalSettings, TheProcessorUsesTheXdgDataFolders)
{
    // The test runner points XDG_DATA_HOME at a private folder.
    const juce::File userData (std::getenv ("XDG_DATA_HOME"));
    // The processor takes no folders, so it must derive them from XDG_DATA_HOME, which the test
    // runner points at a private folder.
    ToviAudioProcessor processor;
    EXPECT_EQ (processor.globalSettings.userFolder, userData.getChildFile ("Hollbrink/Tovi"));
    EXPECT_TRUE (processor.globalSettings.userFolder.isDirectory());
}
