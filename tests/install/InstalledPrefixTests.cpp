// Tovi installed as a user installs it under a prefix of their own choosing (`cmake --install
// --prefix`, into a temporary folder as one would use /opt/tovi), with the machine's XDG data
// folders empty of it: each binary finds the factory presets and the artwork installed with it.
// The VST3 and the LV2 know every factory preset, their editors and the standalone app (started by
// name from PATH, as a desktop menu starts it) show the artwork, tovi-render lists the presets;
// with the data gone tovi-render says where it looked. Screenshots go into this build folder.

#include "BuildPaths.h"
#include "tests/host/AppWindow.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/lv2/HostedLv2.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace HostedEditor;

namespace
{
    // One factory preset of the build, by the names the plug-in shows: without the "01_" that
    // orders the folders and files, and without the extension.
    struct FactoryPreset
    {
        juce::String category, name;
    };

    std::vector<FactoryPreset> factoryPresets()
    {
        const auto shownName = [] (const juce::File& file) { return file.getFileNameWithoutExtension().fromFirstOccurrenceOf ("_", false, false); };
        std::vector<FactoryPreset> presets;

        for (const auto& file : juce::File (BuildPaths::factoryPresets).findChildFiles (juce::File::findFiles, true, "*.tovipreset"))
            presets.push_back ({ shownName (file.getParentDirectory()), shownName (file) });

        return presets;
    }

    // The hashes a state record carries for its current preset (bytes 49 to 56).
    juce::MemoryBlock presetReference (const juce::String& category, const juce::String& preset)
    {
        juce::MemoryOutputStream out;
        out.writeInt (category.hashCode());
        out.writeInt (preset.hashCode());
        return out.getMemoryBlock();
    }

    // A host record: four values, the eight reserved words and the pan-lock byte.
    juce::MemoryBlock hostRecord()
    {
        juce::MemoryOutputStream out;
        for (float v : { 0.9f, 0.8f, 1.0f, 0.4f })
            out.writeFloat (v);
        for (int i = 0; i < 8; ++i)
            out.writeInt (8388608);
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // Bytes `offset` to `offset + size` of a block in hexadecimal (readable in a failure message);
    // empty when the block is shorter.
    juce::String bytes (const juce::MemoryBlock& block, size_t offset, size_t size)
    {
        if (block.getSize() < offset + size)
            return {};
        return juce::String::toHexString (static_cast<const char*> (block.getData()) + offset, (int) size);
    }

    juce::String hex (const juce::MemoryBlock& block) { return bytes (block, 0, block.getSize()); }

    // What the screen shows in `area` once it is the editor of a new instance at 100 % (the
    // screenshot program's picture), or after 30 seconds: the editor paints when its host's loop
    // has run, sooner or later depending on the machine.
    juce::Image grabOnceShown (XScreen& screen, std::function<juce::Rectangle<int>()> area)
    {
        const auto expected = referencePicture (1.0f);
        juce::Image shot;

        for (const auto deadline = juce::Time::getMillisecondCounter() + 30000; juce::Time::getMillisecondCounter() < deadline;)
        {
            pumpMessages (50);
            shot = screen.grab (area());

            if (shot.isValid() && expected.isValid() && shot.getWidth() == expected.getWidth()
                && countDifferences (expected, shot, 3) == 0)
                break;
        }

        return shot;
    }
}

class InstalledUnderAPrefix : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        installed = std::make_unique<TempFolder>();
        const auto result = runProcess ({ BuildPaths::cmakeProgram, "--install", BuildPaths::buildFolder,
                                          "--prefix", prefix().getFullPathName() });
        ASSERT_EQ (result.exitCode, 0) << result.output;
    }

    static void TearDownTestSuite() { installed.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE (installed != nullptr && prefix().getChildFile ("share/Hollbrink/Tovi/appdata/Assets.hba").existsAsFile());

        // The machine's data folders (the test runner's private, empty one) hold nothing of Tovi.
        const auto machineData = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
        ASSERT_TRUE (juce::File::isAbsolutePath (machineData));
        ASSERT_FALSE (juce::File (machineData).getChildFile ("Hollbrink").exists());

        storeZoom ("100");
    }

    static juce::File prefix() { return installed->path().getChildFile ("tovi"); }
    static juce::File vst3Bundle() { return prefix().getChildFile ("lib/vst3/Tovi.vst3"); }
    static juce::File lv2Bundle() { return prefix().getChildFile ("lib/lv2/Tovi.lv2"); }
    static juce::File factoryFolder() { return prefix().getChildFile ("share/Hollbrink/Tovi/Factory Presets"); }

    static std::unique_ptr<TempFolder> installed;
};

std::unique_ptr<TempFolder> InstalledUnderAPrefix::installed;

TEST_F (InstalledUnderAPrefix, TheVst3KnowsEveryFactoryPreset)
{
    const auto presets = factoryPresets();
    ASSERT_EQ (presets.size(), 20u);

    auto vst3 = HostedPlugin::load (48000.0, 512, vst3Bundle());
    ASSERT_NE (vst3, nullptr);

    // A new instance starts on General/Default.
    const auto initial = PluginAccess::componentState (*vst3);
    ASSERT_TRUE (initial.has_value());
    EXPECT_EQ (bytes (*initial, 49, 8), hex (presetReference ("General", "Default")));

    // A state naming a preset keeps the name only when the plug-in's library lists that preset.
    for (const auto& preset : presets)
    {
        auto named = hostRecord();
        named.append (presetReference (preset.category, preset.name).getData(), 8);
        ASSERT_TRUE (PluginAccess::setComponentState (*vst3, named));

        const auto state = PluginAccess::componentState (*vst3);
        ASSERT_TRUE (state.has_value());
        EXPECT_EQ (bytes (*state, 0, 57), hex (named)) << preset.category << " / " << preset.name;
    }
}

TEST_F (InstalledUnderAPrefix, TheLv2KnowsEveryFactoryPresetItsHostLists)
{
    auto lv2 = HostedLv2::load (48000.0, 512, lv2Bundle());
    ASSERT_NE (lv2, nullptr);
    ASSERT_EQ (lv2->getNumPrograms(), 20);

    lv2->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Each preset of the host's list, chosen there: the plug-in's state then names it, which it
    // does only for a preset its library lists.
    for (int i = 0; i < lv2->getNumPrograms(); ++i)
    {
        const auto label = lv2->getProgramName (i);
        lv2->setCurrentProgram (i);
        buffer.clear();
        lv2->processBlock (buffer, midi);

        juce::MemoryBlock state;
        lv2->getStateInformation (state);
        const auto record = HostedLv2::recordInState (state);
        ASSERT_TRUE (record.has_value()) << label;
        EXPECT_EQ (bytes (*record, 49, 8), hex (presetReference (label.upToFirstOccurrenceOf (" / ", false, false),
                                                                label.fromFirstOccurrenceOf (" / ", false, false))))
            << label << ": " << record->getSize() << " bytes";
    }

    lv2->releaseResources();
}

TEST_F (InstalledUnderAPrefix, EditorsShowTheirArtwork)
{
    XScreen screen;
    ASSERT_NE (screen.display, nullptr);

    const struct { const char* name; std::function<std::unique_ptr<juce::AudioPluginInstance>()> load; } formats[] {
        { "vst3", [] { return HostedPlugin::load (48000.0, 512, vst3Bundle()); } },
        { "lv2",  [] { return HostedLv2::load (48000.0, 512, lv2Bundle()); } },
    };

    for (const auto& format : formats)
    {
        SCOPED_TRACE (format.name);
        OpenEditor open (format.load());
        ASSERT_TRUE (open.isOpen());

        screen.movePointerAway();
        const auto shot = grabOnceShown (screen, [&] { return open.window->contentOnScreen(); });
        writeScreenshot (shot, "installed-" + juce::String (format.name) + "-editor.png");
        expectEditorOfANewInstance (shot, 1.0f);

        // What the host has pending for the window runs before it goes: JUCE's LV2 host leaves
        // messages that act on the object embedding the plug-in's window.
        pumpMessages();
        open.closeWindow();
    }
}

TEST_F (InstalledUnderAPrefix, TheStandaloneAppStartedByNameShowsItsArtwork)
{
    // Started as a desktop menu starts it: by name, found on PATH; with a private home for its
    // own settings.
    const TempFolder home;
    const ScopedEnvironment privateHome ("HOME", home.path().getFullPathName());
    const ScopedEnvironment path ("PATH", prefix().getChildFile ("bin").getFullPathName() + ":"
                                              + juce::SystemStats::getEnvironmentVariable ("PATH", {}));
    juce::ChildProcess app;

    // (Its output is not read: the sound system's complaints about a machine without a sound card
    // would fill a pipe and stop it.)
    ASSERT_TRUE (app.start (juce::StringArray { "Tovi" }, 0));

    XScreen screen;
    const auto expected = referencePicture (1.0f);
    ASSERT_TRUE (expected.isValid());
    juce::Image editor;

    // The editor lies below the app's own title bar; it is compared once the app shows it.
    for (const auto deadline = juce::Time::getMillisecondCounter() + 30000; juce::Time::getMillisecondCounter() < deadline;)
    {
        juce::Thread::sleep (50);
        const auto window = AppWindow::findWindow (screen.display, "Tovi");

        if (window.getWidth() < expected.getWidth() || window.getHeight() < expected.getHeight())
            continue;

        const auto shot = screen.grab (window);
        const auto place = AppWindow::bestPlace (shot, expected, { shot.getWidth() - expected.getWidth(), shot.getHeight() - expected.getHeight() });
        editor = shot.getClippedImage (expected.getBounds() + place).createCopy();

        if (countDifferences (expected, editor, 3) == 0)
            break;
    }

    app.kill();
    ASSERT_TRUE (editor.isValid()) << "the app showed no window";
    writeScreenshot (editor, "installed-standalone-app.png");
    EXPECT_EQ (0, countDifferences (expected, editor, 3));
}

TEST_F (InstalledUnderAPrefix, TovirenderListsTheFactoryPresets)
{
    const auto program = prefix().getChildFile ("bin/tovi-render").getFullPathName();
    const ScopedEnvironment path ("PATH", prefix().getChildFile ("bin").getFullPathName() + ":"
                                              + juce::SystemStats::getEnvironmentVariable ("PATH", {}));

    // As the issue was seen (the installed program and plug-in named in full), and by name alone
    // as a user types it once the prefix is on PATH.
    const juce::StringArray commands[] {
        { program, "--plugin", vst3Bundle().getFullPathName(), "--list-presets" },
        { "tovi-render", "--list-presets" },
    };

    for (const auto& command : commands)
    {
        SCOPED_TRACE (command.joinIntoString (" "));
        const auto list = runProcess (command);
        ASSERT_EQ (list.exitCode, 0) << list.output;
        EXPECT_TRUE (list.output.contains ("Factory presets: " + factoryFolder().getFullPathName() + "\n")) << list.output;

        // Each preset in its category's block: the category's name, then a line per preset.
        juce::StringArray missing;

        for (const auto& preset : factoryPresets())
        {
            const auto block = list.output.fromFirstOccurrenceOf ("\n" + preset.category + "\n", false, false)
                                          .upToFirstOccurrenceOf ("\n\n", false, false) + "\n";
            if (! block.contains ("  " + preset.name + "\n"))
                missing.add (preset.category + " / " + preset.name);
        }

        EXPECT_EQ (missing.joinIntoString (", "), juce::String()) << "not listed, in\n" << list.output;
    }
}

TEST_F (InstalledUnderAPrefix, WithoutItsDataTovirenderSaysWhereItLooked)
{
    // The machine-wide data taken away from the install (and put back afterwards).
    const auto data = prefix().getChildFile ("share/Hollbrink");
    const auto away = prefix().getChildFile ("share/Hollbrink-away");
    ASSERT_TRUE (data.moveFileTo (away));
    struct PutBack { juce::File from, to; ~PutBack() { from.moveFileTo (to); } } putBack { away, data };

    const auto machineData = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {}));
    const auto list = runProcess ({ prefix().getChildFile ("bin/tovi-render").getFullPathName(),
                                    "--plugin", vst3Bundle().getFullPathName(), "--list-presets" });
    ASSERT_EQ (list.exitCode, 0) << list.output;
    EXPECT_TRUE (list.output.contains ("Factory presets: none installed (looked in "
                                       + prefix().getChildFile ("share/Hollbrink/Tovi/Factory Presets").getFullPathName() + ", "
                                       + machineData.getChildFile ("Hollbrink/Tovi/Factory Presets").getFullPathName() + ")\n"))
        << list.output;
    EXPECT_FALSE (list.output.contains ("General")) << list.output;

    // The plug-in itself does not start on the factory preset General/Default.
    auto vst3 = HostedPlugin::load (48000.0, 512, vst3Bundle());
    ASSERT_NE (vst3, nullptr);
    const auto state = PluginAccess::componentState (*vst3);
    ASSERT_TRUE (state.has_value());
    EXPECT_NE (bytes (*state, 49, 8), hex (presetReference ("General", "Default")));
}
