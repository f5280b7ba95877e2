// Import and export through the file dialogues of Linux desktops: zenity (here a stand-in that
// answers as the test says, and the real program), kdialog (a stand-in) and JUCE's own dialogue
// where there is no such program. Failed imports and exports say why. The host's process keeps
// its environment and working folder throughout.

#include "tests/browser/BrowserTestSupport.h"
#include "tests/browser/XWindows.h"
#include "tests/support/FakeDialogueProgram.h"
#include "tests/support/ScopedSmallVolume.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Declared here so environmentNow can walk the process's own environment array, which ends at a
// null pointer.
extern char** environ;

using namespace BrowserTest;

namespace
{
    // The first component below `parent` (depth first) of type T that `accepts`.
    template <typename T, typename Predicate>
    T* findChild (juce::Component& parent, Predicate&& accepts)
    {
        // Depth first: each child is tested before its own children are searched, and the first
        // match anywhere ends the whole search. Returns nullptr when nothing under parent is of
        // type T and accepted, which the callers check with ASSERT_NE.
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
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means there is no
        // such process at all. A zombie still exists, and so does a process this user may not
        // signal (errno EPERM), so both count as not gone.
        return kill (pid, 0) != 0 && errno == ESRCH;
    }

    // The children of this process whose program is `name`.
    std::vector<int> childrenNamed (const std::string& name)
    {
        std::vector<int> found;

        // Each all-digit entry in /proc is a process, and its stat line holds the pid, the program
        // name in parentheses, the state and then the parent's pid.
        for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
        {
            const auto pid = entry.path().filename().string();
            // Skips entries such as "self" or "sys", whose names are not made only of digits.
            if (pid.find_first_not_of ("0123456789") != std::string::npos)
                continue;

            std::ifstream statFile (entry.path() / "stat");
            std::string stat;
            std::getline (statFile, stat);
            // The name may itself contain spaces or parentheses, so the first '(' and the last ')'
            // bound it. For "812 (zenity) S 700 ...", the name is "zenity" and the rest parses as
            // state "S" and parent 700.
            const auto open = stat.find ('('), close = stat.rfind (')');
            if (open == std::string::npos || close == std::string::npos)
                continue;

            std::istringstream rest (stat.substr (close + 1));
            std::string state;
            int parent = 0;
            // A process is kept only when its parent is this very process and its name matches
            // exactly. A grandchild, such as a helper the dialogue's program starts, is not
            // counted.
            if (rest >> state >> parent && parent == (int) getpid() && stat.substr (open + 1, close - open - 1) == name)
                found.push_back (std::stoi (pid));
        }

        return found;
    }

    // WINDOWID in this process's environment, "(not set)" when it is not set.
    juce::String windowIdVariable()
    {
        const char* value = std::getenv ("WINDOWID");
        // Keeps an unset variable apart from one that is set, so the two states can be compared as
        // plain strings before and after a dialogue.
        return value != nullptr ? juce::String (value) : juce::String ("(not set)");
    }

    // This process's whole environment, sorted.
    std::vector<std::string> environmentNow()
    {
        std::vector<std::string> variables;
        for (char** entry = environ; *entry != nullptr; ++entry)
            variables.emplace_back (*entry);
        // Sorted, so two snapshots compare equal whatever order the entries are stored in.
        std::sort (variables.begin(), variables.end());
        return variables;
    }

    // The environment and working folder of process `pid`, as the kernel shows them.
    std::vector<std::string> environmentOf (int pid)
    {
        // /proc/<pid>/environ holds the environment the process was started with, with entries
        // separated by NUL bytes. If the file cannot be opened, the loop never runs and the list
        // is empty.
        std::ifstream in ("/proc/" + std::to_string (pid) + "/environ");
        std::vector<std::string> variables;
        for (std::string variable; std::getline (in, variable, '\0');)
            variables.push_back (variable);
        return variables;
    }

    // /proc/<pid>/cwd is a link to the process's working folder. With the error_code overload, a
    // failure returns an empty path rather than throwing.
    std::string workingFolderOf (int pid)
    {
        std::error_code error;
        return std::filesystem::read_symlink ("/proc/" + std::to_string (pid) + "/cwd", error).string();
    }

    // A window of the host's, made the active one: JUCE gives its id to the dialogue's program.
    struct ActiveHostWindow : juce::DocumentWindow
    {
        // No title-bar buttons are requested (0), and the window is added to the desktop at once
        // (true).
        ActiveHostWindow() : DocumentWindow ("Host", juce::Colours::black, 0, true)
        {
            setBounds (600, 40, 200, 100);
            setVisible (true);
            // Asking for focus is only a request to the window manager, so callers follow it with
            // waitUntilActive.
            toFront (true);
        }

        bool waitUntilActive()
        {
            // Polls for up to 20000 ms while running the message loop, because activation reaches
            // JUCE as window-system events handled on that loop.
            return waitUntil ([this] { return TopLevelWindow::getActiveTopLevelWindow() == this; }, 20000, WhileWaiting::runMessages);
        }

        // Ignored, so nothing can take the window away while a test relies on its id.
        void closeButtonPressed() override {}
    };

    class FileDialogues : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Two factory presets and one user preset. Tests expect the list to read "Default",
            // "Soft" and the bar to start on "Default".
            BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
            BrowserWorld::writePreset (world.factory ("01_General/02_Soft.tovipreset"), 0.11f);
            BrowserWorld::writePreset (world.user ("Night.tovipreset"), 0.50f);
            // The chosen files live in a folder of their own outside the world's folders, so
            // nothing imported or exported there appears in the browser's lists.
            files.createDirectory();
            world.start();
            world.showInWindow();
            // Recorded after the editor is shown, so TearDown checks that no dialogue left the
            // working folder or WINDOWID changed.
            workingFolder = juce::File::getCurrentWorkingDirectory();
            windowId = windowIdVariable();
        }

        void TearDown() override
        {
            // EXPECT rather than ASSERT, so both checks report even when the first fails.
            EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);
            EXPECT_EQ (windowIdVariable(), windowId);
        }

        void clickLoad()    { world.click (world.view().buttonPanel.loadButton); }
        void clickExport()  { world.click (world.view().buttonPanel.exportButton); }

        std::string currentPreset()
        {
            // Folds validity, name and indices into one string for comparison. For example, a
            // valid Default at category 0, preset 0 gives "Default 0/0", and an invalid preset
            // gets the prefix "invalid ".
            const auto& c = world.library().current;
            return (juce::String (c.valid ? "" : "invalid ") + c.name + " " + juce::String (c.categoryIndex) + "/"
                    + juce::String (c.presetIndex)).toStdString();
        }

        bool waitForDialogueToClose()
        {
            // Polls the controller's flag for up to 5000 ms while running messages, since the
            // answer is handled on the message thread.
            return waitUntil ([&] { return ! world.controller().isFileDialogueOpen(); }, 5000, WhileWaiting::runMessages);
        }

        // Imports `file` through the stand-in dialogue.
        void importThroughDialogue (const juce::File& file)
        {
            world.openBrowser();
            // Dialogues are numbered from 1 and the count keeps rising within a test, so the one
            // this click starts is count() + 1.
            const auto n = zenity.count() + 1;
            clickLoad();
            // An ASSERT in a void helper returns only from the helper. The calling test then goes
            // on with its own checks, which fail instead.
            ASSERT_TRUE (zenity.waitForDialogue (n));
            zenity.choose (n, file.getFullPathName());
            ASSERT_TRUE (waitForDialogueToClose());
        }

        FakeDialogueProgram zenity;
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
    // Checked while the dialogue is still open: the working folder is already back as it was.
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);   // put back at once

    const auto arguments = zenity.arguments (1);
    EXPECT_TRUE (arguments.contains ("--file-selection"));
    EXPECT_TRUE (arguments.contains ("--title=Import Preset"));
    EXPECT_TRUE (arguments.contains ("--file-filter=*.tovipreset"));
    // Without --save, zenity shows an open dialogue rather than a save dialogue.
    EXPECT_FALSE (arguments.contains ("--save"));

    zenity.choose (1, file.getFullPathName());
    ASSERT_TRUE (waitForDialogueToClose());

    EXPECT_FLOAT_EQ (world.rolloff(), 0.66f);
    EXPECT_EQ (world.barText(), "Bright Hall");
    EXPECT_FALSE (world.barValid());
    EXPECT_FALSE (world.view().isOpen());
    // The imported preset is applied but not added, so the list still holds only the two factory
    // presets.
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Default", "Soft" }));
    // With the current preset outside the list, there is no next one to step to.
    EXPECT_FALSE (world.view().presetBar.nextArrow.enabled);
}

TEST_F (FileDialogues, AHeaderlessFileOfTheOldLengthIsImportedWhole)
{
    auto data = parameterSet (0.44f);
    // Pads the parameter set to 4919 bytes, filling the new space with zeros. The test name calls
    // this the old length.
    data.setSize (4919, true);
    const auto file = files.getChildFile ("Old Mix.preset");
    ASSERT_TRUE (writeFile (file, data));

    importThroughDialogue (file);
    EXPECT_FLOAT_EQ (world.rolloff(), 0.44f);
    EXPECT_EQ (world.barText(), "Old Mix");
    EXPECT_FALSE (world.barValid());
}

TEST_F (FileDialogues, ARefusedFileChangesNothingAndANoticeSaysWhy)
{
    // As a user whose file permissions count: root reads every file.
    runInUnprivilegedProcess ([this]
    {
        const std::string notAPreset = "Could not import the preset: the file is not a preset.";
        const std::string unreadable = "Could not import the preset: the file cannot be read.";
        const std::string tooLarge = "Could not import the preset: the file is too large to be a preset.";

        const auto wrongLength = files.getChildFile ("Wrong.tovipreset");
        auto bytes = presetFile (0.9f);
        // Overwrites one byte of an otherwise valid preset file. The case table expects the "not a
        // preset" message for it.
        bytes[12] = 66;
        ASSERT_TRUE (writeFile (wrongLength, bytes));

        auto legacyLength = parameterSet (0.9f);
        // One byte longer than the 4919 bytes that the previous test imports whole. This length is
        // refused as not a preset.
        legacyLength.setSize (4920, true);
        const auto tooLong = files.getChildFile ("Almost Old.preset");
        ASSERT_TRUE (writeFile (tooLong, legacyLength));

        const auto picture = files.getChildFile ("Picture.tovipreset");
        // A short block that is no preset, under a preset's extension, so the extension alone does
        // not get it accepted.
        ASSERT_TRUE (writeFile (picture, blockOf ({ 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13 })));

        // Larger than any preset: refused without being read (a sparse file, so nothing is written).
        const auto huge = files.getChildFile ("Huge.tovipreset");
        ASSERT_TRUE (writeFile (huge, presetFile (0.9f)));
        // Extends the file to 3 × 1024 × 1024 × 1024 = 3221225472 bytes. The 3L keeps the product
        // out of int, which tops out at 2147483647.
        ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 3L * 1024 * 1024 * 1024), 0);

        // Not regular files: a named pipe (reading it would block for ever) and a folder; a file
        // that is gone by the time it is read; one this user may not read.
        const auto pipe = files.getChildFile ("Pipe.tovipreset");
        // Opening a pipe for reading would wait for a writer, so the import must refuse it before
        // it reads.
        ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
        const auto folder = files.getChildFile ("Folder.tovipreset");
        ASSERT_TRUE (folder.createDirectory());
        const auto locked = files.getChildFile ("Locked.tovipreset");
        BrowserWorld::writePreset (locked, 0.9f);
        // Mode 0 leaves no permission at all. Only a process without root's rights is kept from
        // reading it, hence runInUnprivilegedProcess.
        ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0), 0);

        // Each file is paired with the exact message its notice must show. Missing.tovipreset is
        // never created.
        const struct { juce::File file; std::string message; } cases[] {
            { wrongLength, notAPreset }, { tooLong, notAPreset }, { picture, notAPreset },
            { huge, tooLarge },
            { pipe, unreadable }, { folder, unreadable }, { files.getChildFile ("Missing.tovipreset"), unreadable },
            { locked, unreadable },
        };

        auto& view = world.view();
        world.openBrowser();
        const auto parametersBefore = world.parameterValues();
        const auto presetBefore = currentPreset();
        const auto categoriesBefore = world.categoryRows();
        const auto rowsBefore = world.presetRows();
        // A snapshot of the world's folder proves that a refused import neither writes nor removes
        // any file there.
        const auto filesBefore = snapshot (world.temp.path());

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.file.getFileName());
            // The numbering carries on across iterations and into the final good import.
            const auto n = zenity.count() + 1;
            clickLoad();
            ASSERT_TRUE (zenity.waitForDialogue (n));
            zenity.choose (n, c.file.getFullPathName());
            ASSERT_TRUE (waitForDialogueToClose());

            // The browser stays open under a notice that says why; nothing else changed.
            EXPECT_TRUE (view.isOpen());
            EXPECT_TRUE (view.notice.isShowing());
            EXPECT_EQ (view.notice.titleLabel.getText(), "Preset not imported");
            EXPECT_EQ (view.notice.messageLabel.getText().toStdString(), c.message);
            EXPECT_EQ (world.parameterValues(), parametersBefore);
            EXPECT_EQ (currentPreset(), presetBefore);
            // The bar still names the factory preset that was current before any attempt.
            EXPECT_EQ (world.barText(), "Default");
            EXPECT_TRUE (world.barValid());
            EXPECT_EQ (world.categoryRows(), categoriesBefore);
            EXPECT_EQ (world.presetRows(), rowsBefore);
            EXPECT_EQ (snapshot (world.temp.path()), filesBefore);

            // OK takes the notice away; the browser is still there.
            world.click (view.notice.okButton);
            EXPECT_FALSE (view.notice.isShowing());
            EXPECT_TRUE (view.isOpen());
        }

        // And a good file after all that is imported as ever.
        const auto good = files.getChildFile ("Good.tovipreset");
        // A valid file after eight refusals shows that no notice or failed attempt left the import
        // path blocked.
        BrowserWorld::writePreset (good, 0.66f);
        const auto n = zenity.count() + 1;
        clickLoad();
        ASSERT_TRUE (zenity.waitForDialogue (n));
        zenity.choose (n, good.getFullPathName());
        ASSERT_TRUE (waitForDialogueToClose());
        EXPECT_FLOAT_EQ (world.rolloff(), 0.66f);
        EXPECT_EQ (world.barText(), "Good");
        EXPECT_FALSE (view.isOpen());
    });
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

    // Both Load and Export are clicked while dialogue 1 is open, and neither may start another.
    clickLoad();
    clickExport();
    // Runs the message loop for a while so any dialogue wrongly started would have had time to
    // record itself.
    pumpMessages (300);
    EXPECT_EQ (zenity.count(), 1);

    // The first dialogue still delivers.
    zenity.choose (1, file.getFullPathName());
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_FLOAT_EQ (world.rolloff(), 0.61f);
}

TEST_F (FileDialogues, TheAnswerCountsAsSoonAsTheProgramEndsThoughAProcessItStartedKeepsItsOutput)
{
    // A program the dialogue's program starts (a desktop's helper) may outlive it with its output
    // open. The answer is taken when the dialogue's program ends, and nothing waits for the rest.
    const auto file = files.getChildFile ("Held.tovipreset");
    BrowserWorld::writePreset (file, 0.72f);

    world.openBrowser();
    clickLoad();
    ASSERT_TRUE (zenity.waitForDialogue (1));
    zenity.chooseAndHoldOutput (1, file.getFullPathName());
    ASSERT_TRUE (waitForDialogueToClose());

    EXPECT_FLOAT_EQ (world.rolloff(), 0.72f);
    EXPECT_EQ (world.barText(), "Held");
    // Checked before release, so the import above completed while the output was still held.
    EXPECT_FALSE (zenity.wasReleased (1)) << "the answer was taken only once the output closed";
    // Released only after the checks, so the wait above could not have been satisfied by the
    // output closing.
    zenity.release (1);
}

TEST_F (FileDialogues, InAKdeSessionKdialogShowsTheDialogue)
{
    FakeDialogueProgram kdialog ("kdialog");
    const ScopedEnvironment kde ("KDE_FULL_SESSION", "true");
    const auto file = files.getChildFile ("From KDE.tovipreset");
    BrowserWorld::writePreset (file, 0.31f);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();

    ActiveHostWindow host;
    ASSERT_TRUE (host.waitUntilActive());
    // The native window handle as an unsigned decimal number, the form expected after --attach
    // below.
    const auto hostWindowId = juce::String ((juce::uint64) (juce::pointer_sized_uint) host.getWindowHandle());

    // The arguments JUCE gives kdialog: the window it belongs to, the folder to start in and the
    // filter; the answer is the chosen file.
    world.openBrowser();
    // Opening the browser may move focus, so the host window is made active again before the click
    // whose window id kdialog receives.
    host.toFront (true);
    ASSERT_TRUE (host.waitUntilActive());
    clickLoad();
    ASSERT_TRUE (kdialog.waitForDialogue (1));
    // StringArray equality compares element by element, so both the order and the exact text of
    // every argument are checked.
    EXPECT_EQ (kdialog.arguments (1), (juce::StringArray { "--title=Import Preset", "--attach", hostWindowId,
                                                           "--getopenfilename", home, "(*.tovipreset)" }));
    EXPECT_EQ (zenity.count(), 0);

    kdialog.choose (1, file.getFullPathName());
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_FLOAT_EQ (world.rolloff(), 0.31f);
    EXPECT_EQ (world.barText(), "From KDE");

    // The successful import closed the browser, so it is opened again for the export.
    world.openBrowser();
    clickExport();
    ASSERT_TRUE (kdialog.waitForDialogue (2));
    const auto arguments = kdialog.arguments (2);
    EXPECT_TRUE (arguments.contains ("--title=Export Preset"));
    EXPECT_TRUE (arguments.contains ("--getsavefilename"));
    EXPECT_TRUE (arguments.contains ("(*.tovipreset)"));
    kdialog.cancel (2);
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_TRUE (world.view().isOpen());
}

//==============================================================================
TEST_F (FileDialogues, ExportingOverAnExistingFileLeavesExactlyTheNewPreset)
{
    const auto target = files.getChildFile ("Out.tovipreset");
    // A different, longer payload sits at the target beforehand, so only a full replacement passes
    // the byte check below.
    ASSERT_TRUE (writeFile (target, encoded (payload (9, 300))));
    // Moves rolloff away from the preset's value, so the exported bytes reflect the current
    // parameters.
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
    // The exported preset is 65 bytes and matches the encoding of the current parameters, so
    // nothing of the older, longer content survives.
    EXPECT_EQ (bytes.size(), 65u);
    EXPECT_EQ (bytes, bytesOf (encoded (world.currentParameterSet())));
    // The folder holds only the target afterwards, so no temporary or backup file is left next to
    // it.
    EXPECT_EQ (childNames (files), (std::vector<std::string> { "Out.tovipreset" }));
    EXPECT_TRUE (world.view().isOpen());
    EXPECT_EQ (world.barText(), "Default");
    EXPECT_TRUE (world.barValid());
}

TEST_F (FileDialogues, AnExportNameWithoutTheExtensionGetsItUnlessThatWouldReplaceAnUnconfirmedFile)
{
    world.openBrowser();
    const auto expected = bytesOf (encoded (world.currentParameterSet()));
    // This helper does not wait for the dialogue to close, because the third case expects a second
    // dialogue instead.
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
    // An existing file picked as it is was already confirmed in the dialogue, so it is overwritten
    // and no extension is added.
    exportAs (files.getChildFile ("Plain"));
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_EQ (readBytes (files.getChildFile ("Plain")), expected);
    EXPECT_FALSE (files.getChildFile ("Plain.tovipreset").exists());

    // The completed name is taken, and nobody confirmed replacing it: the dialogue opens again
    // on the complete name in that folder.
    const auto taken = files.getChildFile ("Taken.tovipreset");
    ASSERT_TRUE (writeFile (taken, payload (4, 10)));
    const auto n = zenity.count() + 1;
    // "Taken" completes to "Taken.tovipreset", which exists. The answer is not written. Dialogue n
    // + 1 opens instead with that name, in the chosen folder.
    exportAs (files.getChildFile ("Taken"));
    ASSERT_TRUE (zenity.waitForDialogue (n + 1));
    EXPECT_TRUE (zenity.arguments (n + 1).contains ("--filename=Taken.tovipreset"));
    EXPECT_EQ (zenity.workingFolder (n + 1), files.getFullPathName());
    // While the second dialogue is open, the existing file still holds its old payload.
    EXPECT_EQ (readBytes (taken), bytesOf (payload (4, 10)));

    // Cancelling the reopened dialogue writes nothing under either name.
    zenity.cancel (n + 1);
    ASSERT_TRUE (waitForDialogueToClose());
    EXPECT_EQ (readBytes (taken), bytesOf (payload (4, 10)));
    EXPECT_FALSE (files.getChildFile ("Taken").exists());
}

//==============================================================================
namespace
{
    // Four ways to make the export fail. run sets each one up only after the dialogue has started.
    enum class ExportBreak { readOnlyFolder, fullDisk, fileSizeLimit, folderInPlaceOfFile };

    struct ExportFailureCase
    {
        const char* name;
        ExportBreak what;
        std::string message;
    };

    // The name of each case becomes the suffix of its test through the naming lambda at
    // instantiation.
    const ExportFailureCase exportFailureCases[] {
        { "ReadOnlyFolder", ExportBreak::readOnlyFolder, "Could not export the preset: the folder is read-only." },
        { "FullDisk", ExportBreak::fullDisk, "Could not export the preset: the disk is full." },
        { "FileSizeLimit", ExportBreak::fileSizeLimit, "Could not export the preset: the file could not be written." },
        { "FolderInPlaceOfTheFile", ExportBreak::folderInPlaceOfFile, "Could not export the preset: a folder has that name." },
    };

    // Lets gtest print a case by its name in failure messages instead of its raw bytes.
    void PrintTo (const ExportFailureCase& c, std::ostream* out)  { *out << c.name; }

    class FailedExport : public ::testing::TestWithParam<ExportFailureCase>
    {
    protected:
        // An export over an older one into a folder that cannot take it: the older file stays as
        // it was, nothing else is left behind, a notice says why. Once the folder takes files
        // again, the same export works.
        static void run (const ExportFailureCase& c)
        {
            FakeDialogueProgram zenity;
            BrowserWorld world;
            BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
            TempFolder elsewhere;
            const auto files = elsewhere / "chosen";
            ASSERT_TRUE (files.createDirectory());

            std::unique_ptr<ScopedSmallVolume> volume;

            if (c.what == ExportBreak::fullDisk)
            {
                // A volume of 256 × 1024 = 262144 bytes mounted over the chosen folder. When it
                // cannot be mounted, the case is skipped with the reason, and GTEST_SKIP leaves
                // run at once.
                volume = std::make_unique<ScopedSmallVolume> (files, 256 * 1024);

                if (! volume->mounted)
                    GTEST_SKIP() << "a full disk cannot be made here: " << volume->whyNot;
            }

            const auto older = files.getChildFile ("Out.tovipreset");
            ASSERT_TRUE (writeFile (older, payload (9, 30)));
            // By default the export targets the older file itself. Only the folder case changes
            // the target.
            auto chosen = older;

            if (c.what == ExportBreak::folderInPlaceOfFile)
            {
                // A folder stands where the chosen file would go. The older file is left alone and
                // must stay unchanged.
                chosen = files.getChildFile ("Folder.tovipreset");
                ASSERT_TRUE (chosen.createDirectory());
            }

            world.start();
            world.showInWindow();
            world.processor->getParameters()[ParameterIndex::rolloff]->setValueNotifyingHost (0.33f);
            world.openBrowser();
            auto& view = world.view();

            world.click (view.buttonPanel.exportButton);
            ASSERT_TRUE (zenity.waitForDialogue (1));

            if (c.what == ExportBreak::readOnlyFolder)
            {
                // Made read-only after the dialogue has started, so only the write fails. Mode
                // 0555 keeps the folder listable but not writable for a user without root's
                // rights.
                ASSERT_EQ (chmod (files.getFullPathName().toRawUTF8(), 0555), 0);
            }

            if (c.what == ExportBreak::fullDisk)
            {
                // Filled after the dialogue has started, so the failure comes from writing the
                // preset, not from setting up the test.
                ASSERT_TRUE (volume->fill());
            }

            // Taken just before the answer, so the comparison below covers exactly what the failed
            // export might leave.
            const auto filesBefore = snapshot (files);
            zenity.choose (1, chosen.getFullPathName());

            {
                // Nothing beyond 40 bytes can be written while the answer is taken.
                std::optional<ScopedFileSizeLimit> limit;
                // The limit of 40 bytes is held only while the answer is handled. The 65-byte
                // preset seen in the overwrite test cannot be written under it.
                if (c.what == ExportBreak::fileSizeLimit)
                {
                    ASSERT_TRUE (limit.emplace (40).applied);
                }

                // The block ends after this wait, so the limit is lifted before the retry below.
                ASSERT_TRUE (waitUntil ([&] { return ! world.controller().isFileDialogueOpen(); }, 5000, WhileWaiting::runMessages));
            }

            EXPECT_TRUE (view.notice.isShowing());
            EXPECT_EQ (view.notice.titleLabel.getText(), "Preset not exported");
            EXPECT_EQ (view.notice.messageLabel.getText().toStdString(), c.message);
            // The folder matches its snapshot: the older file is byte for byte the same, with no
            // partial or temporary file left.
            EXPECT_EQ (snapshot (files), filesBefore);
            EXPECT_TRUE (view.isOpen());
            EXPECT_EQ (world.barText(), "Default");
            EXPECT_TRUE (world.barValid());

            world.click (view.notice.okButton);
            EXPECT_FALSE (view.notice.isShowing());

            // The way cleared, the same export over the older file.
            ASSERT_EQ (chmod (files.getFullPathName().toRawUTF8(), 0755), 0);
            if (volume != nullptr)
            {
                // Removing the file that filled the volume frees space for the retry.
                ASSERT_TRUE (files.getChildFile ("filler").deleteFile());
            }

            world.click (view.buttonPanel.exportButton);
            ASSERT_TRUE (zenity.waitForDialogue (2));
            // The retry always targets the older file, including in the folder case, where the
            // folder is still there.
            zenity.choose (2, older.getFullPathName());
            ASSERT_TRUE (waitUntil ([&] { return ! world.controller().isFileDialogueOpen(); }, 5000, WhileWaiting::runMessages));
            EXPECT_FALSE (view.notice.isShowing());
            EXPECT_EQ (readBytes (older), bytesOf (encoded (world.currentParameterSet())));
        }
    };
}

TEST_P (FailedExport, KeepsTheOlderFileAndTellsTheUser)
{
    const auto& c = GetParam();

    // Only the read-only case runs unprivileged, since root may write into a read-only folder.
    if (c.what == ExportBreak::readOnlyFolder)
        runInUnprivilegedProcess ([&] { run (c); });
    else
        run (c);
}

// The name generator makes instance names such as
// Browser/FailedExport.KeepsTheOlderFileAndTellsTheUser/FullDisk.
INSTANTIATE_TEST_SUITE_P (Browser, FailedExport, ::testing::ValuesIn (exportFailureCases),
                          [] (const ::testing::TestParamInfo<ExportFailureCase>& param) { return std::string (param.param.name); });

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
        // isGone needs the process ended and collected, so this proves the host both stopped the
        // program and reaped it.
        EXPECT_TRUE (waitUntil ([&] { return isGone (pid); }, 20000, WhileWaiting::runMessages)) << "the dialogue's program is still there";

        // Had it survived, this would now reach a destroyed controller.
        zenity.choose (n, file.getFullPathName());
        pumpMessages (300);
        // Rolloff still holds the default factory preset's value, and the file still has its own
        // bytes, so neither the import nor the export took effect.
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

    // First a host with no WINDOWID, then one that has it set, to show the dialogue's value never
    // leaks into the host's environment.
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

            // The child received the host window's id, while the host's own variable keeps its
            // earlier value, both during the dialogue and after it ends.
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
    // PATH names only an empty folder, so no dialogue program can be found and JUCE falls back to
    // its own dialogue.
    const ScopedEnvironment path ("PATH", noPrograms.path().getFullPathName());

    world.openBrowser();
    clickLoad();
    ASSERT_EQ (zenity.count(), 0);

    juce::FileChooserDialogBox* box = nullptr;
    // The lambda assigns box as it polls, so box points at the modal dialogue once the wait
    // succeeds.
    ASSERT_TRUE (waitUntil ([&] { return (box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }, 5000, WhileWaiting::runMessages));
    EXPECT_EQ (box->getName(), "Import Preset");

    auto* browser = findChild<juce::FileBrowserComponent> (*box, [] (auto&) { return true; });
    ASSERT_NE (browser, nullptr);
    // Pointing the browser at the chosen folder and file name stands in for the user's browsing.
    browser->setRoot (files);
    browser->setFileName (file.getFileName());

    auto* open = findChild<juce::TextButton> (*box, [] (juce::TextButton& b) { return b.getButtonText() == "Open"; });
    ASSERT_NE (open, nullptr);
    // The Open button is enabled only once the browser accepts the file name, so this waits
    // instead of clicking at once.
    ASSERT_TRUE (waitUntil ([&] { return open->isEnabled(); }, 5000, WhileWaiting::runMessages));

    MouseDriver boxMouse (*box);
    // The button's centre is converted into the box's coordinates, which MouseDriver for the box
    // uses.
    boxMouse.click (box->getLocalPoint (open, open->getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE (waitForDialogueToClose());

    EXPECT_FLOAT_EQ (world.rolloff(), 0.27f);
    EXPECT_EQ (world.barText(), "Own");
    EXPECT_FALSE (world.view().isOpen());
}

TEST_F (FileDialogues, ClosingTheEditorWithJucesOwnDialogueOpenClosesIt)
{
    TempFolder noPrograms;
    const ScopedEnvironment path ("PATH", noPrograms.path().getFullPathName());

    // Counts JUCE's own file dialogues among the desktop's top-level components.
    const auto ownDialogues = []
    {
        int count = 0;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                ++count;
        return count;
    };

    world.openBrowser();
    clickExport();
    ASSERT_TRUE (waitUntil ([&] { return ownDialogues() == 1; }, 5000, WhileWaiting::runMessages));

    world.window.reset();
    world.editor.reset();
    // The dialogue must be off the desktop and no modal component may remain.
    EXPECT_TRUE (waitUntil ([&] { return ownDialogues() == 0 && juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000, WhileWaiting::runMessages));
}

TEST_F (FileDialogues, TheRealZenityDialogueLeavesTheHostsEnvironmentAndWorkingFolderAsTheyWere)
{
    // The stand-in is off PATH here. The test program points the data folders at private ones;
    // GTK finds its image loaders and icons through them, as in any desktop session.
    const ScopedEnvironment path ("PATH", "/usr/local/bin:/usr/bin:/bin");
    const ScopedEnvironment dataFolders ("XDG_DATA_DIRS", "/usr/local/share:/usr/share");

    // Only /usr/bin/zenity is looked for. Without it, the test is skipped.
    if (! juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed";

    ActiveHostWindow host;
    ASSERT_TRUE (host.waitUntilActive());
    // Formatted as the "WINDOWID=<id>" entry it would be in the child's environment.
    const auto hostWindowId = (juce::String ("WINDOWID=") + juce::String ((juce::uint64) (juce::pointer_sized_uint) host.getWindowHandle())).toStdString();
    const auto environmentBefore = environmentNow();

    world.openBrowser();
    host.toFront (true);
    ASSERT_TRUE (host.waitUntilActive());
    const auto before = world.parameterValues();
    clickLoad();
    // The flag is already set as soon as the click returns, before any window appears.
    ASSERT_TRUE (world.controller().isFileDialogueOpen());
    ASSERT_TRUE (waitUntil ([] { return XWindows::exists ("Import Preset"); }, 20000, WhileWaiting::runMessages)) << "no zenity window appeared";

    // While it is open the host's process is as it was; the program has the host's window in its
    // own environment and started in the folder it shows.
    EXPECT_EQ (environmentNow(), environmentBefore);
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);
    const auto programs = childrenNamed ("zenity");
    // Exactly one zenity child of this process, so the checks below are about the dialogue this
    // click started.
    ASSERT_EQ (programs.size(), 1u);
    const auto programEnvironment = environmentOf (programs[0]);
    EXPECT_NE (std::find (programEnvironment.begin(), programEnvironment.end(), hostWindowId), programEnvironment.end());
    // The program started in the home folder while this process stayed in its own working folder.
    EXPECT_EQ (workingFolderOf (programs[0]), juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName().toStdString());

    // Closed by its window's close button: cancelled, and the program collected.
    EXPECT_TRUE (XWindows::requestClose ("Import Preset"));
    ASSERT_TRUE (waitUntil ([&] { return ! world.controller().isFileDialogueOpen(); }, 10000, WhileWaiting::runMessages));

    EXPECT_EQ (environmentNow(), environmentBefore);
    EXPECT_EQ (juce::File::getCurrentWorkingDirectory(), workingFolder);
    EXPECT_TRUE (world.view().isOpen());
    EXPECT_EQ (world.parameterValues(), before);
    EXPECT_EQ (zenity.count(), 0);
    // By the time the flag clears, the program has been collected, not just ended.
    EXPECT_TRUE (isGone (programs[0]));
    EXPECT_TRUE (waitUntil ([] { return ! XWindows::exists ("Import Preset"); }, 5000, WhileWaiting::runMessages));
}

TEST_F (FileDialogues, TheRealZenityDialogueEndsWithTheEditor)
{
    const ScopedEnvironment path ("PATH", "/usr/local/bin:/usr/bin:/bin");
    const ScopedEnvironment dataFolders ("XDG_DATA_DIRS", "/usr/local/share:/usr/share");

    if (! juce::File ("/usr/bin/zenity").existsAsFile())
        GTEST_SKIP() << "zenity is not installed";

    world.openBrowser();
    clickExport();
    ASSERT_TRUE (waitUntil ([] { return XWindows::exists ("Export Preset"); }, 20000, WhileWaiting::runMessages)) << "no zenity window appeared";
    const auto programs = childrenNamed ("zenity");
    // Recorded before the editor closes so that process can be watched afterwards.
    ASSERT_EQ (programs.size(), 1u);

    // The host closes the editor: the dialogue goes with it, and its program leaves nothing behind.
    world.window.reset();
    world.editor.reset();

    // The program must end and be collected once the editor is gone, without any answer.
    EXPECT_TRUE (waitUntil ([&] { return isGone (programs[0]); }, 20000, WhileWaiting::runMessages)) << "zenity is still there";
    EXPECT_TRUE (waitUntil ([] { return ! XWindows::exists ("Export Preset"); }, 20000, WhileWaiting::runMessages));
    // Only the real program was ever started.
    EXPECT_EQ (zenity.count(), 0);
}
