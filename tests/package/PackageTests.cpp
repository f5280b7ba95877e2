// The Debian package as a user's machine sees it: unpacked with dpkg-deb into a temporary root,
// its plug-ins loaded from there by JUCE's hosting and its tovi-render run from there.

#include "BuildPaths.h"
#include "tests/lv2/HostedLv2.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TempFolder.h"
#include "tools/tovi-render/PluginAccess.h"

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

namespace
{
    ProcessRun run (const juce::StringArray& command) { return runProcess (command); }

    juce::File package() { return juce::File (BuildPaths::packageFile); }

    // The hashes a state record carries for its current preset.
    juce::MemoryBlock presetReference (const juce::String& category, const juce::String& preset)
    {
        juce::MemoryOutputStream out;
        out.writeInt (category.hashCode());
        out.writeInt (preset.hashCode());
        return out.getMemoryBlock();
    }

    juce::MemoryBlock bytes (const juce::MemoryBlock& block, size_t offset, size_t size)
    {
        if (block.getSize() < offset + size)
            return {};
        return juce::MemoryBlock (static_cast<const char*> (block.getData()) + offset, size);
    }
}

class Package : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        unpacked = std::make_unique<TempFolder>();
        const auto result = run ({ "dpkg-deb", "-x", package().getFullPathName(), root().getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.output;
    }

    static void TearDownTestSuite() { unpacked.reset(); }

    static juce::File root() { return unpacked->path(); }
    static juce::File usr (const juce::String& path) { return root().getChildFile ("usr").getChildFile (path); }

    // The plug-ins and tovi-render find the machine-wide product folder installed with them, in
    // usr/share of the unpacked root, as they find /usr/share once installed: the machine's data
    // folders (the test runner's private XDG_DATA_DIRS) hold nothing of Tovi.
    void SetUp() override
    {
        ASSERT_FALSE (juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {})).getChildFile ("Hollbrink").exists());
    }

    static std::unique_ptr<TempFolder> unpacked;
};

std::unique_ptr<TempFolder> Package::unpacked;

TEST_F (Package, InstallsEverythingBelowUsr)
{
    const char* const files[] = {
        "lib/vst3/Tovi.vst3/Contents/x86_64-linux/Tovi.so",
        "lib/lv2/Tovi.lv2/Tovi.so",
        "lib/lv2/Tovi.lv2/manifest.ttl",
        "lib/lv2/Tovi.lv2/Tovi.ttl",
        "lib/lv2/Tovi.lv2/presets.ttl",
        "bin/Tovi",
        "bin/tovi-render",
        "share/Hollbrink/Tovi/appdata/Assets.hba",
        "share/applications/tovi.desktop",
        "share/icons/hicolor/scalable/apps/tovi.svg",
        "share/man/man1/tovi-render.1.gz",
        "share/man/man1/Tovi.1.gz",
        "share/doc/tovi/copyright",
        "share/doc/tovi/changelog.gz",
    };
    for (const auto* file : files)
        EXPECT_TRUE (usr (file).existsAsFile()) << file;

    for (const auto* program : { "bin/Tovi", "bin/tovi-render" })
        EXPECT_EQ (access (usr (program).getFullPathName().toRawUTF8(), X_OK), 0) << program;

    // Every factory preset of the build, in its category folder.
    const juce::File built (BuildPaths::factoryPresets);
    const auto presets = built.findChildFiles (juce::File::findFiles, true, "*.tovipreset");
    EXPECT_GT (presets.size(), 1);
    for (const auto& preset : presets)
        EXPECT_TRUE (usr ("share/Hollbrink/Tovi/Factory Presets").getChildFile (preset.getRelativePathFrom (built)).existsAsFile())
            << preset.getRelativePathFrom (built);

    // And every one as a VST3 preset file, the same bytes as the build's, where Linux VST3 hosts
    // look for the plug-in's presets.
    const auto vst3Presets = juce::File (BuildPaths::vst3Presets).findChildFiles (juce::File::findFiles, false, "*.vstpreset");
    EXPECT_EQ (vst3Presets.size(), presets.size());
    for (const auto& preset : vst3Presets)
    {
        const auto packaged = usr ("share/vst3/presets/Hollbrink/Tovi").getChildFile (preset.getFileName());
        EXPECT_TRUE (packaged.existsAsFile() && packaged.hasIdenticalContentTo (preset)) << preset.getFileName();
    }

    // Nothing outside /usr, nothing below /usr/local.
    const auto top = root().findChildFiles (juce::File::findFilesAndDirectories, false);
    ASSERT_EQ (top.size(), 1);
    EXPECT_EQ (top[0].getFileName(), "usr");
    EXPECT_FALSE (usr ("local").exists());
}

TEST_F (Package, NamesItselfAndItsComputedDependencies)
{
    const auto field = [] (const char* name)
    {
        const auto result = run ({ "dpkg-deb", "-f", package().getFullPathName(), name });
        EXPECT_EQ (result.exitCode, 0) << result.output;
        return result.output.trim();
    };

    EXPECT_EQ (field ("Package"), "tovi");
    EXPECT_EQ (field ("Version"), BuildPaths::version);
    EXPECT_EQ (package().getFileName(), "tovi_" + juce::String (BuildPaths::version) + "_" + field ("Architecture") + ".deb");

    // dpkg-shlibdeps' findings (versioned), and the X11 libraries JUCE opens at run time.
    const auto depends = field ("Depends");
    for (const auto* library : { "libc6 (>=", "libstdc++6 (>=", "libfreetype6 (>=", "libasound2 (>=", "libx11-6", "libxext6" })
        EXPECT_TRUE (depends.contains (library)) << library << " in " << depends;
}

TEST_F (Package, PluginsLoadFromTheUnpackedRootAndStartOnItsDefaultPreset)
{
    const auto generalDefault = presetReference ("General", "Default");

    // VST3: a fresh instance starts on the packaged preset General/Default, and its state says so.
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, usr ("lib/vst3/Tovi.vst3").getFullPathName());
        ASSERT_EQ (types.size(), 1);
        EXPECT_EQ (types[0]->name, "Tovi");

        juce::String error;
        auto vst3 = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        ASSERT_NE (vst3, nullptr) << error;
        const auto state = PluginAccess::componentState (*vst3);
        ASSERT_TRUE (state.has_value());
        EXPECT_EQ (bytes (*state, 49, 8), generalDefault);
    }

    // LV2: the same, through its state.
    {
        auto lv2 = HostedLv2::load (48000.0, 512, usr ("lib/lv2/Tovi.lv2"));
        ASSERT_NE (lv2, nullptr);
        EXPECT_EQ (lv2->getName(), "Tovi");
        EXPECT_EQ (lv2->getParameters().size(), 4);

        juce::MemoryBlock state;
        lv2->getStateInformation (state);
        EXPECT_TRUE (state.toString().contains (juce::String (HostedLv2::uri) + "#state")) << state.toString();
    }
}

TEST_F (Package, Lv2HostsListEveryFactoryPresetFromTheUnpackedRoot)
{
    // lilv, as LV2 hosts use it, finds the bundle below the unpacked root: its presets are the
    // build's factory presets, named "Category / Preset" as the plug-in shows them.
    const auto lv2info = run ({ "env", "LV2_PATH=" + usr ("lib/lv2").getFullPathName() + ":/usr/lib/lv2",
                                "lv2info", HostedLv2::uri });
    ASSERT_EQ (lv2info.exitCode, 0) << lv2info.output;

    auto listed = juce::StringArray::fromLines (lv2info.output.fromFirstOccurrenceOf ("Presets:", false, false)
                                                               .upToFirstOccurrenceOf ("Port 0:", false, false));
    listed.trim();
    listed.removeEmptyStrings();

    const auto shownName = [] (const juce::File& file) { return file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("_", false, false); };
    const auto presets = juce::File (BuildPaths::factoryPresets).findChildFiles (juce::File::findFiles, true, "*.tovipreset");
    ASSERT_GT (presets.size(), 1);
    EXPECT_EQ (listed.size(), presets.size()) << lv2info.output;

    for (const auto& preset : presets)
    {
        const auto label = shownName (preset.getParentDirectory()) + " / " + shownName (preset);
        EXPECT_TRUE (listed.contains (label)) << label << " in\n" << lv2info.output;
    }
}

TEST_F (Package, TovirenderFromTheUnpackedRootListsThePackagedPresetsAndRenders)
{
    const auto list = run ({ usr ("bin/tovi-render").getFullPathName(), "--list-presets" });
    ASSERT_EQ (list.exitCode, 0) << list.output;
    EXPECT_TRUE (list.output.contains ("Factory presets: " + usr ("share/Hollbrink/Tovi/Factory Presets").getFullPathName())) << list.output;

    // Every category and preset of the build, listed by its shown name (without the "01_" that
    // orders the folders and files).
    const auto shownName = [] (const juce::String& name)
    {
        return name.initialSectionContainingOnly ("0123456789").isNotEmpty() && name.containsChar ('_')
                   ? name.fromFirstOccurrenceOf ("_", false, false) : name;
    };
    const juce::File built (BuildPaths::factoryPresets);
    for (const auto& preset : built.findChildFiles (juce::File::findFiles, true, "*.tovipreset"))
    {
        EXPECT_TRUE (list.output.contains ("\n" + shownName (preset.getParentDirectory().getFileName()) + "\n"))
            << preset.getParentDirectory().getFileName() << " in\n" << list.output;
        EXPECT_TRUE (list.output.contains ("  " + shownName (preset.getFileNameWithoutExtension()) + "\n"))
            << preset.getFileNameWithoutExtension() << " in\n" << list.output;
    }

    const TempFolder output;
    const auto demo = output / "demo.wav";
    const auto render = run ({ usr ("bin/tovi-render").getFullPathName(), "--plugin", usr ("lib/vst3/Tovi.vst3").getFullPathName(),
                               "-o", demo.getFullPathName() });
    EXPECT_EQ (render.exitCode, 0) << render.output;
    EXPECT_GT (demo.getSize(), 100000);
}
