// Import and export through the file dialogues JUCE shows on Linux: zenity (here a stand-in that
// answers as the test says, and once the real program), and JUCE's own dialogue when there is no
// such program.

#include "tests/browser/BrowserTestSupport.h"
#include "tests/browser/FakeZenity.h"
#include "tests/browser/XWindows.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

using namespace BrowserTest;

namespace
{
    // The first component below `parent` (depth first) of type T that `accepts`.
    template <typename T, typename Predicate>
    T* findChild (juce::Component& parent, Predicate&& accepts)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* c = dynamic_cast<T*> (child); c != nullptr && accepts (*c))
                return c;

            if (auto* found = findChild<T> (*child, accepts))
                return found;
        }

        return nullptr;
    }

    // Whether process `pid` is gone altogether: ended and collected. A process that ended but was
    // never collected by its parent (a zombie) stays in the process table as long as the parent
    // (the host) runs.
    bool isGone (int pid)
    {
        return kill (pid, 0) != 0 && errno == ESRCH;
    }

    // The children of this process whose program is `name`.
    std::vector<int> childrenNamed (const std::string& name)
    {
        std::vector<int> found;

        for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
        {
            const auto pid = entry.path().filename().string();
            if (pid.find_first_not_of ("0123456789") != std::string::npos)
                continue;

            std::ifstream statFile (entry.path() / "stat");
            std::string stat;
            std::getline (statFile, stat);
            const auto open = stat.find ('('), close = stat.rfind (')');
            if (open == std::string::npos || close == std::string::npos)
                continue;

            std::istringstream rest (stat.substr (close + 1));
            std::string state;
            int parent = 0;
            if (rest >> state >> parent && parent == (int) getpid() && stat.substr (open + 1, close - open - 1) == name)
                found.push_back (std::stoi (pid));
        }

        return found;
    }

    // WINDOWID in this process's environment, "(not set)" when it is not set.
    juce::String windowIdVariable()
    {
        const char* value = std::getenv ("WINDOWID");
        return value != nullptr ? juce::String (value) : juce::String ("(not set)");
    }

    // A window of the host's, made the active one: JUCE gives its id to the dialogue's program.
    struct ActiveHostWindow : juce::DocumentWindow
    {
        ActiveHostWindow() : DocumentWindow ("Host", juce::Colours::black, 0, true)
        {
            setBounds (600, 40, 200, 100);
            setVisible (true);
            toFront (true);
        }

        bool waitUntilActive()
        {
            return waitUntil ([this] { return TopLevelWindow::getActiveTopLevelWindow() == this; }, 20000);
        }

        void closeButtonPressed() override {}
    };

    class FileDialogues : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
            BrowserWorld::writePreset (world.factory ("01_General/02_Soft.tovipreset"), 0.11f);
            BrowserWorld::writePreset (world.user ("Night.tovipreset"), 0.50f);
            files.createDirectory();
            world.start();
            world.showInWindow();
            workingFolder = juce::File::getCurrentWorkingDirectory();
            windowId = windowIdVariable();
        }

        void TearDown() override
        {
            EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);
            EXPECT_EQ (windowIdVariable(), windowId);
        }

        void clickLoad()    { world.click (world.view().buttonPanel.loadButton); }
        void clickExport()  { world.click (world.view().buttonPanel.exportButton); }

        bool waitForDialogueToClose()
        {
            return waitUntil ([&] { return ! world.controller().isFileDialogueOpen(); });
        }

        // Imports `file` through the stand-in dialogue.
        void importThroughDialogue (const juce::File& file)
        {
            world.openBrowser();
            const auto n = zenity.count() + 1;
            clickLoad();
            ASSERT_TRUE (zenity.waitForDialogue (n));
            zenity.choose (n, file.getFullPathName());
            ASSERT_TRUE (waitForDialogueToClose());
        }

        FakeZenity zenity;
        BrowserWorld world;
        TempFolder elsewhere;
        juce::File files { elsewhere / "chosen" };
        juce::File workingFolder;
        juce::String windowId;
    };
}

//==============================================================================
TEST_F (FileDialogues, ImportingAppliesTheChosenFileAsAnUnlistedPresetAndClosesTheBrowser)
{
    const auto file = files.getChildFile ("Bright Hall.tovipreset");
    BrowserWorld::writePreset (file, 0.66f);

    world.openBrowser();
    clickLoad();
    ASSERT_TRUE (zenity.waitForDialogue (1));
    EXPECT_TRUE (world.view().isOpen());
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);   // put back at once

    const auto arguments = zenity.arguments (1);
    EXPECT_TRUE (arguments.contains ("--file-selection"));
    EXPECT_TRUE (arguments.contains ("--title=Import Preset"));
    EXPECT_TRUE (arguments.contains ("--file-filter=*.tovipreset"));
    EXPECT_FALSE (arguments.contains ("--save"));

    zenity.choose (1, file.getFullPathName());
    ASSERT_TRUE (waitForDialogueToClose());

    EXPECT_FLOAT_EQ (world.rolloff(), 0.66f);
    EXPECT_EQ (world.barText(), "Bright Hall");
    EXPECT_FALSE (world.barValid());
    EXPECT_FALSE (world.view().isOpen());
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Default", "Soft" }));
    EXPECT_FALSE (world.view().presetBar.nextArrow.enabled);
}

TEST_F (FileDialogues, AHeaderlessFileOfTheOldLengthIsImportedWhole)
{
    auto data = parameterSet (0.44f);
    data.setSize (4919, true);
    const auto file = files.getChildFile ("Old Mix.preset");
    ASSERT_TRUE (writeFile (file, data));

    importThroughDialogue (file);
    EXPECT_FLOAT_EQ (world.rolloff(), 0.44f);
    EXPECT_EQ (world.barText(), "Old Mix");
    EXPECT_FALSE (world.barValid());
}

TEST_F (FileDialogues, ARefusedFileChangesNothingButStillClosesTheBrowser)
{
    const auto wrongLength = files.getChildFile ("Wrong.tovipreset");
    auto bytes = presetFile (0.9f);
    bytes[12] = 66;
    ASSERT_TRUE (writeFile (wrongLength, bytes));

    auto legacyLength = parameterSet (0.9f);
    legacyLength.setSize (4920, true);
    const auto tooLong = files.getChildFile ("Almost Old.preset");
    ASSERT_TRUE (writeFile (tooLong, legacyLength));

    // Larger than any preset: refused without being read (a sparse file, so nothing is written).
    const auto huge = files.getChildFile ("Huge.tovipreset");
    ASSERT_TRUE (writeFile (huge, presetFile (0.9f)));
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 3L * 1024 * 1024 * 1024), 0);

    // Not regular files: a named pipe (reading it would block for ever) and a folder.
    const auto pipe = files.getChildFile ("Pipe.tovipreset");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto folder = files.getChildFile ("Folder.tovipreset");
    folder.createDirectory();

    const auto before = world.parameterValues();

    for (const auto& file : { wrongLength, tooLong, huge, pipe, folder, files.getChildFile ("Missing.tovipreset") })
    {
        SCOPED_TRACE (file.getFileName());
        importThroughDialogue (file);
        EXPECT_EQ (world.parameterValues(), before);
        EXPECT_EQ (world.barText(), "Default");
        EXPECT_TRUE (world.barValid());
        EXPECT_FALSE (world.view().isOpen());
    }
}

TEST_F (FileDialogues, CancellingTheImportLeavesTheBrowserOpen)
{
    world.openBrowser();
    const auto before = world.parameterValues();
    clickLoad();
    ASSERT_TRUE (zenity.waitForDialogue (1));
    zenity.cancel (1);
    ASSERT_TRUE (waitForDialogueToClose());

    EXPECT_TRUE (world.view().isOpen());
    EXPECT_EQ (world.parameterValues(), before);
    EXPECT_EQ (world.barText(), "Default");
}

TEST_F (FileDialogues, ASecondClickWhileADialogueIsOpenIsIgnored)
{
    const auto file = files.getChildFile ("First.tovipreset");
    BrowserWorld::writePreset (file, 0.61f);

    world.openBrowser();
    clickLoad();
    ASSERT_TRUE (zenity.waitForDialogue (1));

    clickLoad();
    clickExport();
    pumpMessages (300);
    EXPECT_EQ (zenity.count(), 1);

    // The first dialogue still delivers.
    zenity.choose (1, file.getFullPathName());
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_FLOAT_EQ (world.rolloff(), 0.61f);
}

//==============================================================================
TEST_F (FileDialogues, ExportingOverAnExistingFileLeavesExactlyTheNewPreset)
{
    const auto target = files.getChildFile ("Out.tovipreset");
    ASSERT_TRUE (writeFile (target, encoded (payload (9, 300))));
    world.processor->getParameters()[ParameterIndex::rolloff]->setValueNotifyingHost (0.33f);

    world.openBrowser();
    clickExport();
    ASSERT_TRUE (zenity.waitForDialogue (1));

    const auto arguments = zenity.arguments (1);
    EXPECT_TRUE (arguments.contains ("--title=Export Preset"));
    EXPECT_TRUE (arguments.contains ("--save"));
    EXPECT_TRUE (arguments.contains ("--confirm-overwrite"));   // the dialogue asks before replacing
    EXPECT_TRUE (arguments.contains ("--file-filter=*.tovipreset"));

    zenity.choose (1, target.getFullPathName());
    ASSERT_TRUE (waitForDialogueToClose());

    const auto bytes = readBytes (target);
    EXPECT_EQ (bytes.size(), 65u);
    EXPECT_EQ (bytes, bytesOf (encoded (world.currentParameterSet())));
    EXPECT_EQ (childNames (files), (std::vector<std::string> { "Out.tovipreset" }));
    EXPECT_TRUE (world.view().isOpen());
    EXPECT_EQ (world.barText(), "Default");
    EXPECT_TRUE (world.barValid());
}

TEST_F (FileDialogues, AnExportNameWithoutTheExtensionGetsItUnlessThatWouldReplaceAnUnconfirmedFile)
{
    world.openBrowser();
    const auto expected = bytesOf (encoded (world.currentParameterSet()));
    const auto exportAs = [&] (const juce::File& chosen)
    {
        const auto n = zenity.count() + 1;
        clickExport();
        ASSERT_TRUE (zenity.waitForDialogue (n));
        zenity.choose (n, chosen.getFullPathName());
    };

    // A new name: the extension is added.
    exportAs (files.getChildFile ("Mine"));
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_EQ (readBytes (files.getChildFile ("Mine.tovipreset")), expected);
    EXPECT_FALSE (files.getChildFile ("Mine").exists());

    // An existing file chosen as it is (the dialogue asked about replacing it).
    ASSERT_TRUE (writeFile (files.getChildFile ("Plain"), payload (3, 10)));
    exportAs (files.getChildFile ("Plain"));
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_EQ (readBytes (files.getChildFile ("Plain")), expected);
    EXPECT_FALSE (files.getChildFile ("Plain.tovipreset").exists());

    // The completed name is taken, and nobody confirmed replacing it: the dialogue opens again
    // on the complete name in that folder.
    const auto taken = files.getChildFile ("Taken.tovipreset");
    ASSERT_TRUE (writeFile (taken, payload (4, 10)));
    const auto n = zenity.count() + 1;
    exportAs (files.getChildFile ("Taken"));
    ASSERT_TRUE (zenity.waitForDialogue (n + 1));
    EXPECT_TRUE (zenity.arguments (n + 1).contains ("--filename=Taken.tovipreset"));
    EXPECT_EQ (zenity.workingFolder (n + 1), files.getFullPathName());
    EXPECT_EQ (readBytes (taken), bytesOf (payload (4, 10)));

    zenity.cancel (n + 1);
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_EQ (readBytes (taken), bytesOf (payload (4, 10)));
    EXPECT_FALSE (files.getChildFile ("Taken").exists());
}

TEST_F (FileDialogues, AFailedExportKeepsTheOldFile)
{
    const auto target = files.getChildFile ("Out.tovipreset");
    ASSERT_TRUE (writeFile (target, payload (9, 30)));

    world.openBrowser();
    clickExport();
    ASSERT_TRUE (zenity.waitForDialogue (1));

    {
        // A full disk: nothing beyond 40 bytes can be written.
        const ScopedFileSizeLimit limit (40);
        ASSERT_TRUE (limit.applied);
        zenity.choose (1, target.getFullPathName());
        ASSERT_TRUE (waitForDialogueToClose());
    }

    EXPECT_EQ (readBytes (target), bytesOf (payload (9, 30)));
    EXPECT_EQ (childNames (files), (std::vector<std::string> { "Out.tovipreset" }));
}

//==============================================================================
TEST_F (FileDialogues, ClosingTheEditorWithADialogueOpenEndsTheDialogueAndCallsNothing)
{
    const auto file = files.getChildFile ("Late.tovipreset");
    BrowserWorld::writePreset (file, 0.88f);

    for (const bool exporting : { false, true })
    {
        SCOPED_TRACE (exporting ? "export" : "import");
        world.start();
        world.showInWindow();
        world.openBrowser();
        const auto n = zenity.count() + 1;
        exporting ? clickExport() : clickLoad();
        ASSERT_TRUE (zenity.waitForDialogue (n));

        // The host closes the editor.
        world.window.reset();
        world.editor.reset();

        const auto pid = zenity.processId (n);
        EXPECT_TRUE (waitUntil ([&] { return isGone (pid); }, 20000)) << "the dialogue's program is still there";

        // Had it survived, this would now reach a destroyed controller.
        zenity.choose (n, file.getFullPathName());
        pumpMessages (300);
        EXPECT_FLOAT_EQ (world.rolloff(), 0.10f);
        EXPECT_EQ (readBytes (file), bytesOf (presetFile (0.88f)));
    }
}

TEST_F (FileDialogues, TheDialogueGetsTheWindowButTheHostsEnvironmentStaysAsItWas)
{
    ActiveHostWindow host;
    ASSERT_TRUE (host.waitUntilActive());
    const auto hostWindowId = juce::String ((juce::uint64) (juce::pointer_sized_uint) host.getWindowHandle());

    // A host started with no WINDOWID, and one started from a terminal that set it.
    const ScopedEnvironment restored ("WINDOWID", windowId);

    for (const char* before : { (const char*) nullptr, "4242" })
    {
        SCOPED_TRACE (before != nullptr ? before : "(not set)");
        if (before != nullptr)
            setenv ("WINDOWID", before, 1);
        else
            unsetenv ("WINDOWID");

        const juce::String expected (before != nullptr ? before : "(not set)");

        for (const bool exporting : { false, true })
        {
            SCOPED_TRACE (exporting ? "export" : "import");
            if (! world.view().isOpen())   // a cancelled import leaves it open
                world.openBrowser();

            // The host's window is the active one when the user clicks.
            host.toFront (true);
            ASSERT_TRUE (host.waitUntilActive());

            const auto n = zenity.count() + 1;
            exporting ? clickExport() : clickLoad();
            ASSERT_TRUE (zenity.waitForDialogue (n));

            EXPECT_EQ (zenity.windowId (n), hostWindowId);
            EXPECT_EQ (windowIdVariable(), expected);

            zenity.cancel (n);
            ASSERT_TRUE (waitForDialogueToClose());
            EXPECT_EQ (windowIdVariable(), expected);
        }
    }
}

//==============================================================================
TEST_F (FileDialogues, WithoutADialogueProgramJucesOwnDialogueIsUsed)
{
    const auto file = files.getChildFile ("Own.tovipreset");
    BrowserWorld::writePreset (file, 0.27f);

    TempFolder noPrograms;
    const ScopedEnvironment path ("PATH", noPrograms.path().getFullPathName());

    world.openBrowser();
    clickLoad();
    ASSERT_EQ (zenity.count(), 0);

    juce::FileChooserDialogBox* box = nullptr;
    ASSERT_TRUE (waitUntil ([&] { return (box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));
    EXPECT_EQ (box->getName(), "Import Preset");

    auto* browser = findChild<juce::FileBrowserComponent> (*box, [] (auto&) { return true; });
    ASSERT_NE (browser, nullptr);
    browser->setRoot (files);
    browser->setFileName (file.getFileName());

    auto* open = findChild<juce::TextButton> (*box, [] (juce::TextButton& b) { return b.getButtonText() == "Open"; });
    ASSERT_NE (open, nullptr);
    ASSERT_TRUE (waitUntil ([&] { return open->isEnabled(); }));

    MouseDriver boxMouse (*box);
    boxMouse.click (box->getLocalPoint (open, open->getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE (waitForDialogueToClose());

    EXPECT_FLOAT_EQ (world.rolloff(), 0.27f);
    EXPECT_EQ (world.barText(), "Own");
    EXPECT_FALSE (world.view().isOpen());
}

TEST_F (FileDialogues, TheRealZenityDialogueOpensAndClosingItCancels)
{
    // The stand-in is off PATH here. The test program points the data folders at private ones;
    // GTK finds its image loaders and icons through them, as in any desktop session.
    const ScopedEnvironment path ("PATH", "/usr/local/bin:/usr/bin:/bin");
    const ScopedEnvironment dataFolders ("XDG_DATA_DIRS", "/usr/local/share:/usr/share");

    if (! juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed";

    world.openBrowser();
    const auto before = world.parameterValues();
    clickLoad();
    ASSERT_TRUE (world.controller().isFileDialogueOpen());
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);

    ASSERT_TRUE (waitUntil ([] { return XWindows::exists ("Import Preset"); }, 20000)) << "no zenity window appeared";

    // Closed by its window's close button.
    EXPECT_TRUE (XWindows::requestClose ("Import Preset"));
    ASSERT_TRUE (waitUntil ([&] { return ! world.controller().isFileDialogueOpen(); }, 10000));

    EXPECT_TRUE (world.view().isOpen());
    EXPECT_EQ (world.parameterValues(), before);
    EXPECT_EQ (zenity.count(), 0);
    EXPECT_TRUE (waitUntil ([] { return ! XWindows::exists ("Import Preset"); }));
}

TEST_F (FileDialogues, TheRealZenityDialogueEndsWithTheEditor)
{
    const ScopedEnvironment path ("PATH", "/usr/local/bin:/usr/bin:/bin");
    const ScopedEnvironment dataFolders ("XDG_DATA_DIRS", "/usr/local/share:/usr/share");

    if (! juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed";

    world.openBrowser();
    clickExport();
    ASSERT_TRUE (waitUntil ([] { return XWindows::exists ("Export Preset"); }, 20000)) << "no zenity window appeared";
    const auto programs = childrenNamed ("zenity");
    ASSERT_EQ (programs.size(), 1u);

    // The host closes the editor: the dialogue goes with it, and its program leaves nothing behind.
    world.window.reset();
    world.editor.reset();

    EXPECT_TRUE (waitUntil ([&] { return isGone (programs[0]); }, 20000)) << "zenity is still there";
    EXPECT_TRUE (waitUntil ([] { return ! XWindows::exists ("Export Preset"); }, 20000));
    EXPECT_EQ (zenity.count(), 0);
}
