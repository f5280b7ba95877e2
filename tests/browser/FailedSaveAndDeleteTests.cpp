// Saves and deletions that fail, end to end: real folders that cannot be written (read-only, a
// full disk, a file-size limit, a file where the folder belongs), the browser in a real window,
// the user's mouse and keyboard through JUCE's own dispatch. The user must learn that nothing
// happened, every file must stay as it was, and the browser must stay where it was.

#include "tests/browser/BrowserTestSupport.h"
#include "tests/support/ScopedSmallVolume.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace BrowserTest;

namespace
{
    // Factory: General (Default). User root: Dawn and Night. Night is current, selected through
    // the browser, which stays open on "User Presets".
    class FailureWorld
    {
    public:
        FailureWorld()
        {
            BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
            BrowserWorld::writePreset (world.user ("Dawn.tovipreset"), 0.51f);
            BrowserWorld::writePreset (world.user ("Night.tovipreset"), 0.50f);
        }

        void start()
        {
            world.start();
            world.showInWindow();
            world.openBrowser();
            world.clickCategory ("User Presets");
            world.clickPreset ("Night");
            ASSERT_EQ (current(), "Night 1/1");
            ASSERT_FLOAT_EQ (world.rolloff(), 0.50f);

            // Parameters that differ from every file, so a save that wrote anything shows.
            world.processor->getParameters()[ParameterIndex::rolloff]->setValueNotifyingHost (0.9f);
        }

        std::string current()
        {
            const auto& c = world.library().current;
            return (juce::String (c.valid ? "" : "invalid ") + c.name + " " + juce::String (c.categoryIndex) + "/"
                    + juce::String (c.presetIndex)).toStdString();
        }

        // What the user sees of the current preset and the lists.
        std::string shown()
        {
            std::string text = world.barText() + (world.barValid() ? "" : " (not listed)") + " |";
            for (const auto& row : world.presetRows())
                text += " " + row;
            return text;
        }

        void clickSaveAs()   { world.click (world.view().buttonPanel.saveAsButton); }

        void typeName (const juce::String& name)
        {
            world.keys->press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
            world.keys->type (name);
        }

        bool setFolderMode (mode_t mode) const
        {
            return chmod (world.user().getFullPathName().toRawUTF8(), mode) == 0;
        }

        BrowserWorld world;
    };

    //==============================================================================
    enum class Needs { anyUser, unprivilegedUser, smallVolume };

    struct SaveFailureCase
    {
        const char* name;
        Needs needs;
        std::string message;                                          // shown in the panel and in the notice
        std::function<bool (FailureWorld&)> breakFolder;              // after the start; false: could not
        std::function<bool (FailureWorld&)> repairFolder;
    };

    // The "User Presets" folder moved aside while a plain file takes its name.
    const SaveFailureCase saveFailureCases[] {
        { "ReadOnlyFolder", Needs::unprivilegedUser, "Could not save the preset: the folder is read-only.",
          [] (FailureWorld& w) { return w.setFolderMode (0555); },
          [] (FailureWorld& w) { return w.setFolderMode (0755); } },
        { "FullDisk", Needs::smallVolume, "Could not save the preset: the disk is full.",
          nullptr, nullptr },   // see the test: the volume is filled and emptied again
        { "FileSizeLimit", Needs::anyUser, "Could not save the preset: the file could not be written.",
          nullptr, nullptr },   // see the test: a limit on the size of files this process writes
    };

    void PrintTo (const SaveFailureCase& c, std::ostream* out)  { *out << c.name; }

    class FailedSave : public ::testing::TestWithParam<SaveFailureCase>
    {
    protected:
        // The whole story of one kind of failure: Save as, Save from the header, and Save as again
        // once the folder can be written.
        static void run (const SaveFailureCase& c)
        {
            FailureWorld w;
            std::unique_ptr<ScopedSmallVolume> volume;
            std::unique_ptr<ScopedFileSizeLimit> sizeLimit;
            auto breakFolder = c.breakFolder;
            auto repairFolder = c.repairFolder;

            if (c.needs == Needs::smallVolume)
            {
                // The user data folder becomes a volume of 256 KiB, filled before saving.
                volume = std::make_unique<ScopedSmallVolume> (w.world.userData, 256 * 1024);

                if (! volume->mounted)
                    GTEST_SKIP() << "a full disk cannot be made here: " << volume->whyNot;

                BrowserWorld::writePreset (w.world.user ("Dawn.tovipreset"), 0.51f);
                BrowserWorld::writePreset (w.world.user ("Night.tovipreset"), 0.50f);
                breakFolder = [&volume] (FailureWorld&) { return volume->fill(); };
                repairFolder = [] (FailureWorld& fw) { return fw.world.userData.getChildFile ("filler").deleteFile(); };
            }
            else if (breakFolder == nullptr)
            {
                breakFolder = [&sizeLimit] (FailureWorld&)
                {
                    sizeLimit = std::make_unique<ScopedFileSizeLimit> (32);
                    return sizeLimit->applied;
                };
                repairFolder = [&sizeLimit] (FailureWorld&) { sizeLimit.reset(); return true; };
            }

            ASSERT_NO_FATAL_FAILURE (w.start());
            auto& view = w.world.view();
            auto& panel = view.savePanel;
            const auto shownBefore = w.shown();
            ASSERT_EQ (shownBefore, "Night | Dawn Night*");

            ASSERT_TRUE (breakFolder (w));
            const auto filesBefore = snapshot (w.world.temp.path());

            // Save as a new name: the panel stays with the name and says why.
            w.clickSaveAs();
            w.typeName ("Evening");
            w.world.keys->press (juce::KeyPress (juce::KeyPress::returnKey));

            EXPECT_EQ (panel.getParentComponent(), &view);
            EXPECT_EQ (panel.textInput.getText(), "Evening");
            EXPECT_TRUE (panel.messageLabel.isVisible());
            EXPECT_EQ (panel.messageLabel.getText().toStdString(), c.message);
            EXPECT_NE (panel.presetData, nullptr);
            EXPECT_EQ (snapshot (w.world.temp.path()), filesBefore);
            EXPECT_EQ (w.current(), "Night 1/1");
            EXPECT_EQ (w.shown(), shownBefore);

            // Over an existing preset: its file stays as it was.
            w.typeName ("Dawn");
            ASSERT_TRUE (waitUntil ([&] { return panel.overwriteButton.isVisible(); }, 5000, WhileWaiting::runMessages));
            w.world.click (panel.overwriteButton);
            EXPECT_EQ (panel.getParentComponent(), &view);
            EXPECT_EQ (panel.messageLabel.getText().toStdString(), c.message);
            EXPECT_EQ (snapshot (w.world.temp.path()), filesBefore);

            // Cancelled: the panel goes, with its data and its message.
            w.world.click (panel.cancelButton);
            EXPECT_EQ (panel.getParentComponent(), nullptr);
            EXPECT_EQ (panel.presetData, nullptr);

            // "Save" from the header over the current preset: a notice says why.
            ASSERT_TRUE (view.buttonPanel.saveButton.enabled);
            w.world.click (view.buttonPanel.saveButton);
            EXPECT_TRUE (view.notice.isShowing());
            EXPECT_EQ (view.notice.titleLabel.getText(), "Preset not saved");
            EXPECT_EQ (view.notice.messageLabel.getText().toStdString(), c.message);
            EXPECT_EQ (snapshot (w.world.temp.path()), filesBefore);
            EXPECT_EQ (w.current(), "Night 1/1");
            EXPECT_EQ (w.shown(), shownBefore);

            // While it is shown nothing below it can be used; OK closes it, not the browser.
            const auto applied = w.world.editor->presetsApplied;
            w.world.click (w.world.presetRow (0));
            EXPECT_EQ (w.world.editor->presetsApplied, applied);
            w.world.click (view.notice.okButton);
            EXPECT_FALSE (view.notice.isShowing());
            EXPECT_TRUE (view.isOpen());

            // The panel keeps what it was given to save until the save works.
            const auto stateToSave = bytesOf (encoded (w.world.currentParameterSet()));
            w.clickSaveAs();
            w.typeName ("Evening");
            w.world.keys->press (juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_EQ (panel.messageLabel.getText().toStdString(), c.message);
            w.world.processor->getParameters()[ParameterIndex::rolloff]->setValueNotifyingHost (0.2f);

            ASSERT_TRUE (repairFolder (w));
            w.world.click (panel.saveButton);
            EXPECT_EQ (panel.getParentComponent(), nullptr);
            EXPECT_EQ (panel.presetData, nullptr);
            EXPECT_FALSE (panel.messageLabel.isVisible());
            EXPECT_EQ (w.current(), "Evening 1/1");
            EXPECT_EQ (w.shown(), "Evening | Dawn Evening* Night");

            EXPECT_EQ (readBytes (w.world.user ("Evening.tovipreset")), stateToSave);

            // Opened again, the panel shows no old message.
            w.clickSaveAs();
            EXPECT_FALSE (panel.messageLabel.isVisible());
        }
    };
}

TEST_P (FailedSave, KeepsEveryFileAndTellsTheUser)
{
    const auto& c = GetParam();

    if (c.needs == Needs::unprivilegedUser)
        runInUnprivilegedProcess ([&] { run (c); });
    else
        run (c);
}

INSTANTIATE_TEST_SUITE_P (Browser, FailedSave, ::testing::ValuesIn (saveFailureCases),
                          [] (const ::testing::TestParamInfo<SaveFailureCase>& param) { return std::string (param.param.name); });

// Something in the way of the file Save as writes: a plain file where the preset folder belongs,
// a folder with the preset file's name. Once it is gone, the same panel saves.
TEST (FailedSave, WithSomethingInTheWayKeepsItAndTellsTheUser)
{
    const struct
    {
        const char* what;
        const char* target;      // made before the start, removed to let the save through
        bool isFolder;
        const char* message;
        std::vector<std::string> rowsAfter;
    } cases[] {
        { "a file in place of the folder", "", false,
          "Could not save the preset: a file is in place of the preset folder.", { "Evening*" } },
        { "a folder in place of the file", "Evening.tovipreset", true,
          "Could not save the preset: a folder has the preset's file name.", { "Dawn", "Evening*" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BrowserWorld world;
        BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
        const auto inTheWay = world.user (c.target);

        if (c.isFolder)
        {
            BrowserWorld::writePreset (world.user ("Dawn.tovipreset"), 0.51f);
            BrowserWorld::writePreset (inTheWay.getChildFile ("inside.tovipreset"), 0.4f);
        }
        else
        {
            ASSERT_TRUE (inTheWay.getParentDirectory().createDirectory());
            ASSERT_TRUE (writeFile (inTheWay, blockOf ({ 'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r' })));
        }

        world.start();
        world.showInWindow();
        world.openBrowser();
        const auto filesBefore = snapshot (world.temp.path());

        auto& panel = world.view().savePanel;
        world.click (world.view().buttonPanel.saveAsButton);
        world.keys->type ("Evening");
        auto& button = c.isFolder ? panel.overwriteButton : panel.saveButton;
        ASSERT_TRUE (waitUntil ([&] { return button.isVisible() && button.enabled; }, 5000, WhileWaiting::runMessages));
        world.click (button);

        EXPECT_EQ (panel.getParentComponent(), &world.view());
        EXPECT_EQ (panel.textInput.getText(), "Evening");
        EXPECT_EQ (panel.messageLabel.getText(), c.message);
        EXPECT_EQ (snapshot (world.temp.path()), filesBefore);
        EXPECT_EQ (world.barText(), "Default");
        EXPECT_TRUE (world.barValid());

        ASSERT_TRUE (inTheWay.deleteRecursively());
        world.click (button);
        EXPECT_EQ (panel.getParentComponent(), nullptr);
        EXPECT_TRUE (world.user ("Evening.tovipreset").existsAsFile());
        EXPECT_EQ (world.barText(), "Evening");
        EXPECT_EQ (world.presetRows(), c.rowsAfter);
    }
}

//==============================================================================
// A deletion that fails leaves the preset listed and current, and says why.
TEST (FailedDelete, FromAReadOnlyFolderKeepsThePresetAndTellsTheUser)
{
    runInUnprivilegedProcess ([]
    {
        FailureWorld w;
        ASSERT_NO_FATAL_FAILURE (w.start());
        auto& view = w.world.view();
        const auto shownBefore = w.shown();
        const auto filesBefore = snapshot (w.world.temp.path());

        ASSERT_TRUE (w.setFolderMode (0555));
        w.world.click (w.world.presetRow (1).deleteButton);
        ASSERT_EQ (view.dialogue.messageLabel.getText(), "Night");
        w.world.click (view.dialogue.confirmButton);

        EXPECT_EQ (view.dialogue.getParentComponent(), nullptr);
        EXPECT_TRUE (view.notice.isShowing());
        EXPECT_EQ (view.notice.titleLabel.getText(), "Preset not deleted");
        EXPECT_EQ (view.notice.messageLabel.getText(), "Could not delete the preset: the folder is read-only.");
        EXPECT_EQ (snapshot (w.world.temp.path()), filesBefore);
        EXPECT_EQ (w.current(), "Night 1/1");
        EXPECT_EQ (w.shown(), shownBefore);
        EXPECT_TRUE (view.buttonPanel.saveButton.enabled);

        w.world.click (view.notice.okButton);
        EXPECT_FALSE (view.notice.isShowing());

        // Still the current preset: stepping back goes to the one before it.
        w.world.closeBrowserBesideIt();
        w.world.click (view.presetBar.previousArrow);
        EXPECT_EQ (w.current(), "Dawn 1/0");
        EXPECT_FLOAT_EQ (w.world.rolloff(), 0.51f);

        ASSERT_TRUE (w.setFolderMode (0755));
    });
}

TEST (FailedDelete, OfAFileThatCannotBeRemovedKeepsThePresetAndTellsTheUser)
{
    FailureWorld w;
    ASSERT_NO_FATAL_FAILURE (w.start());
    auto& view = w.world.view();
    const auto shownBefore = w.shown();

    // Between the listing and the deletion the file was replaced by a folder with something in it.
    const auto night = w.world.user ("Night.tovipreset");
    w.world.click (w.world.presetRow (1).deleteButton);
    ASSERT_TRUE (night.deleteFile());
    BrowserWorld::writePreset (night.getChildFile ("inside.tovipreset"), 0.4f);
    w.world.controller().folderObserver.resync();   // the rescan it would start is not this test's subject
    const auto filesBefore = snapshot (w.world.temp.path());
    w.world.click (view.dialogue.confirmButton);

    EXPECT_TRUE (view.notice.isShowing());
    EXPECT_EQ (view.notice.messageLabel.getText(), "Could not delete the preset: the file could not be removed.");
    EXPECT_EQ (snapshot (w.world.temp.path()), filesBefore);
    EXPECT_EQ (w.current(), "Night 1/1");
    EXPECT_EQ (w.shown(), shownBefore);

    // Closing the browser takes the notice away.
    w.world.closeBrowserBesideIt();
    EXPECT_FALSE (view.notice.isShowing());
}
