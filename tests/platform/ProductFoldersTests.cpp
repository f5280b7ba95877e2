// Where the product keeps its data (found beside the installed binary, then in the XDG data
// folders), and its settings file.

#include "platform/HBGlobalSettings.h"
#include "platform/InstalledLocation.h"
#include "platform/PlatformFolders.h"
#include "plugin/ToviAudioProcessor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (PlatformFolders, UserDataFolderFollowsXdgDataHome)
{
    const juce::File home ("/home/someone");
    // An absolute XDG_DATA_HOME value is used as it stands; nothing is appended to it.
    EXPECT_EQ (PlatformFolders::userApplicationSupportFor ("/data/me", home), juce::File ("/data/me"));
    // An empty value falls back to `.local/share` under the given home folder.
    EXPECT_EQ (PlatformFolders::userApplicationSupportFor ("", home), juce::File ("/home/someone/.local/share"));
    // A relative value is not resolved against the working directory but treated like an empty
    // one, giving the same home fallback.
    EXPECT_EQ (PlatformFolders::userApplicationSupportFor ("relative/data", home), juce::File ("/home/someone/.local/share"));
}

// The candidates are searched in list order for one holding the maker folder. If none does, the
// first candidate is returned, and an empty list gives a default juce::File.
TEST (PlatformFolders, MachineDataFolderIsTheFirstHoldingTheMakerFolder)
{
    TempFolder temp;
    const auto a = temp / "a", b = temp / "b", c = temp / "c";
    for (const auto& f : { a, b, c }) f.createDirectory();
    b.getChildFile ("Hollbrink").createDirectory();
    c.getChildFile ("Hollbrink").createDirectory();

    EXPECT_EQ (PlatformFolders::machineApplicationSupportIn ({ a, b, c }, "Hollbrink"), b);
    // With `c` listed before `b`, `c` wins although both hold the maker folder: list order
    // decides, not alphabetical or path order.
    EXPECT_EQ (PlatformFolders::machineApplicationSupportIn ({ c, b }, "Hollbrink"), c);
    // Here `a` lacks the maker folder but is still returned, because it is the first candidate.
    EXPECT_EQ (PlatformFolders::machineApplicationSupportIn ({ a }, "Hollbrink"), a);
    EXPECT_EQ (PlatformFolders::machineApplicationSupportIn ({}, "Hollbrink"), juce::File());
}

// The install prefix's `share` comes first, then each absolute XDG_DATA_DIRS entry. Relative
// entries are dropped. An empty or all-relative list falls back to /usr/local/share then
// /usr/share, and duplicates are kept once. For example, prefix /usr gives /usr/share, the
// defaults add /usr/local/share, and their /usr/share is skipped as already present.
TEST (PlatformFolders, MachineDataFoldersAreTheOneInstalledWithTheBinaryThenThoseOfXdgDataDirs)
{
    const struct
    {
        const char* installPrefix;
        const char* xdgDataDirs;
        juce::StringArray expected;
    } cases[] {
        { "",          "/a:/b",       { "/a", "/b" } },
        { "/opt/tovi", "/a:/b",       { "/opt/tovi/share", "/a", "/b" } },
        { "/opt/tovi", "",            { "/opt/tovi/share", "/usr/local/share", "/usr/share" } },
        { "/opt/tovi", "relative:/a", { "/opt/tovi/share", "/a" } },
        { "",          "relative",    { "/usr/local/share", "/usr/share" } },
        { "/usr",      "",            { "/usr/share", "/usr/local/share" } },
        { "/usr/local", "/usr/local/share:/usr/share", { "/usr/local/share", "/usr/share" } },
    };

    for (const auto& c : cases)
    {
        juce::StringArray folders;
        // An empty installPrefix is passed as a default juce::File, the value prefixOf returns
        // when a binary is not in an install layout.
        const auto prefix = juce::String (c.installPrefix).isEmpty() ? juce::File() : juce::File (c.installPrefix);

        for (const auto& folder : PlatformFolders::machineApplicationSupportFoldersFor (prefix, c.xdgDataDirs))
            folders.add (folder.getFullPathName());

        // All cases share one test body, so the message names the prefix and list of the case that
        // failed.
        EXPECT_EQ (folders, c.expected) << "prefix '" << c.installPrefix << "', XDG_DATA_DIRS '" << c.xdgDataDirs << "'";
    }
}

// A prefix is found only when the path runs through lib/vst3/<name>.vst3, lib/lv2/<name>.lv2 or
// bin/ under it. The folder above `lib` or `bin` is returned, e.g. /opt/tovi for the VST3 binary.
// A bundle under the other format's folder, a .so placed straight in a .vst3 without
// Contents/<arch>, user plug-in folders and build trees all give a default juce::File.
TEST (InstalledLocation, APrefixForEachInstalledBinaryAndNoneElsewhere)
{
    const struct
    {
        const char* location;
        const char* prefix;
    } cases[] {
        { "/opt/tovi/lib/vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so", "/opt/tovi" },
        { "/opt/tovi/lib/vst3/Tovi.vst3",                               "/opt/tovi" },
        { "/opt/tovi/lib/lv2/Tovi.lv2/Tovi.so",                         "/opt/tovi" },
        { "/opt/tovi/lib/lv2/Tovi.lv2",                                 "/opt/tovi" },
        { "/opt/tovi/bin/Tovi",                                         "/opt/tovi" },
        { "/opt/tovi/bin/tovi-render",                                  "/opt/tovi" },
        { "/home/someone/.vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so", "" },
        { "/home/someone/.lv2/Tovi.lv2/Tovi.so",                         "" },
        { "/opt/tovi/lib/lv2/Tovi.vst3/Contents/x86_64-linux/Tovi.so",   "" },
        { "/opt/tovi/lib/vst3/Tovi.lv2/Tovi.so",                         "" },
        { "/opt/tovi/lib/vst3/Tovi.vst3/Tovi.so",                        "" },
        { "/src/build/Tovi_artefacts/Release/VST3/Tovi.vst3/Contents/x86_64-linux/Tovi.so", "" },
        { "/src/build/Tovi_artefacts/Release/LV2/Tovi.lv2/Tovi.so",      "" },
        { "/src/build/Tovi_artefacts/Release/Standalone/Tovi",           "" },
        { "/src/build/tools/tovi-render/tovi-render",                    "" },
        { "",                                                            "" },
    };

    for (const auto& c : cases)
    {
        // Empty strings map to a default juce::File on both sides, so the last case checks that an
        // empty location yields no prefix.
        const auto location = juce::String (c.location).isEmpty() ? juce::File() : juce::File (c.location);
        const auto expected = juce::String (c.prefix).isEmpty() ? juce::File() : juce::File (c.prefix);
        EXPECT_EQ (InstalledLocation::prefixOf (location), expected) << c.location;
    }
}

// A bundle in a host's user folder that is a symbolic link to an installed bundle has no prefix by
// its own path. prefixOf must follow the link to the real layout.
TEST (InstalledLocation, ABundleLinkedIntoAHostsFolderHasThePrefixOfTheInstallItLinksTo)
{
    TempFolder temp;
    const auto binary = temp / "opt/lib/vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so";
    ASSERT_TRUE (binary.create());
    ASSERT_TRUE ((temp / "home/.vst3").createDirectory());
    // The link is made at home/.vst3/Tovi.vst3 and points at the installed bundle; `false` refuses
    // to overwrite an existing file there.
    ASSERT_TRUE ((temp / "opt/lib/vst3/Tovi.vst3").createSymbolicLink (temp / "home/.vst3/Tovi.vst3", false));

    const auto prefix = InstalledLocation::prefixOf (temp / "home/.vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so");
    // The layout was built under temp/opt, so the folder above `lib` is named "opt".
    EXPECT_EQ (prefix.getFileName(), "opt");
    // Checking the binary under the returned prefix shows it is the real install, not a folder
    // that merely has the right name.
    EXPECT_TRUE (prefix.getChildFile ("lib/vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so").existsAsFile());
}

// From the binary the path goes up past the architecture folder to Contents, then down into
// Resources.
TEST (PlatformFolders, BundleResourcesSitBesideTheArchitectureFolder)
{
    EXPECT_EQ (PlatformFolders::bundleResourcesFor (juce::File ("/usr/lib/vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so")),
               juce::File ("/usr/lib/vst3/Tovi.vst3/Contents/Resources"));
}

TEST (HBProductFolders, CreatesTheUserFoldersButNeverTheSharedOnes)
{
    TempFolder temp;
    const auto user = temp / "user", machine = temp / "machine";
    user.createDirectory();
    machine.createDirectory();

    // The arguments are product name, app group id, user base and machine base. The user folder is
    // <user>/Hollbrink/Tovi and is created.
    const HBProductFolders withoutMaker ("Tovi", "group.id", user, machine);
    EXPECT_EQ (withoutMaker.userFolder, user.getChildFile ("Hollbrink/Tovi"));
    EXPECT_TRUE (withoutMaker.userFolder.isDirectory());
    EXPECT_EQ (withoutMaker.sharedFolder, machine.getChildFile ("Hollbrink"));   // the missing maker folder
    EXPECT_FALSE (withoutMaker.sharedFolder.exists());
    // appGroupId is kept as a C string, so it is compared by content.
    EXPECT_STREQ (withoutMaker.appGroupId, "group.id");
    EXPECT_EQ (withoutMaker.productName, "Tovi");

    (machine.getChildFile ("Hollbrink")).createDirectory();
    // A null app group id is accepted.
    const HBProductFolders withMaker ("Tovi", nullptr, user, machine);
    // Once the maker folder exists, the shared folder moves down to the product folder inside it,
    // yet it still is not created.
    EXPECT_EQ (withMaker.sharedFolder, machine.getChildFile ("Hollbrink/Tovi"));
    EXPECT_FALSE (withMaker.sharedFolder.exists());
}

// A plain file where the user base folder should be makes creation fail. Construction must still
// complete.
TEST (HBProductFolders, AUserFolderThatCannotBeCreatedIsNotFatal)
{
    TempFolder temp;
    (temp / "user").replaceWithText ("a file where a folder should be");
    const HBProductFolders folders ("Tovi", nullptr, temp / "user", temp / "machine");
    EXPECT_FALSE (folders.userFolder.isDirectory());
}

TEST (HBGlobalSettings, ZoomIsKeptInTheUserSettingsFile)
{
    TempFolder temp;
    // The settings file lives at <user>/Hollbrink/<product>/<product>.settings.
    const auto settingsPath = temp / "user/Hollbrink/Tovi/Tovi.settings";
    {
        // The inner scope destroys this instance before the reopened one is built, so the second
        // read comes from the saved file.
        HBGlobalSettings settings (temp / "user", temp / "machine");
        EXPECT_FALSE (settingsPath.exists());   // nothing is written until a value changes
        EXPECT_EQ (settings.settingsFile->getValue ("Zoom", "100"), "100");
        settings.settingsFile->setValue ("Zoom", "150");
        // save() must report success; the file's existence is only checked after the scope ends.
        EXPECT_TRUE (settings.settingsFile->save());
    }
    EXPECT_TRUE (settingsPath.existsAsFile());

    HBGlobalSettings reopened (temp / "user", temp / "machine");
    // The value written by the first instance survives into a new one.
    EXPECT_EQ (reopened.settingsFile->getValue ("Zoom", "100"), "150");
    EXPECT_EQ (reopened.settingsFile->getValue ("zoom", "100"), "100");   // keys are case-sensitive
}

TEST (HBGlobalSettings, TheProcessorUsesTheXdgDataFolders)
{
    // The test runner points XDG_DATA_HOME at a private folder.
    const juce::File userData (std::getenv ("XDG_DATA_HOME"));
    // A default-constructed processor builds its globalSettings from the environment rather than
    // from folders passed in.
    ToviAudioProcessor processor;
    EXPECT_EQ (processor.globalSettings.userFolder, userData.getChildFile ("Hollbrink/Tovi"));
    // The processor, not the test, creates the user folder.
    EXPECT_TRUE (processor.globalSettings.userFolder.isDirectory());
}
