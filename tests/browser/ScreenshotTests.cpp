// Pictures of the open browser, its save panel and its notices, with the real resources, the editor's
// background and the real factory presets, written into the build folder (tests/browser/
// screenshots) at the doubled resolution the artwork is made for. Compare them with the
// artwork's own mock: tools/make-editor-mock.sh --browser / --save-panel.

#include "BuildPaths.h"
#include "presets/browser/BrowserMessages.h"
#include "tests/browser/BrowserTestSupport.h"
#include "tests/support/FakeDialogueProgram.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace BrowserTest;

namespace
{
    class BrowserScreenshots : public ::testing::Test
    {
    protected:
        // Copies the built factory presets into the world's factory folder and adds four user
        // presets. It then opens the browser on User Presets with Gentle Drift loaded, so every
        // test starts from the same picture.
        void SetUp() override
        {
            const juce::File factoryPresets (BuildPaths::factoryPresets);
            ASSERT_TRUE (factoryPresets.isDirectory());
            ASSERT_TRUE (factoryPresets.copyDirectoryTo (world.factory ({})));

            const struct { const char* name; float rolloff; } userPresets[] {
                { "Close Mic", 0.2f }, { "Far Left Shaker", 0.8f }, { "Gentle Drift", 0.4f }, { "Wide Pad", 0.6f },
            };

            for (const auto& preset : userPresets)
                BrowserWorld::writePreset (world.user (juce::String (preset.name) + ".tovipreset"), preset.rolloff);

            world.start();
            world.showInWindow();
            world.openBrowser();
            world.clickCategory ("User Presets");
            world.clickPreset ("Gentle Drift");
        }

        juce::Image screenshot (const juce::String& name)
        {
            // Renders the whole editor at scale 2, so the editor becomes a 1200 x 670 image
            // (checked in TheOpenBrowser); every editor point sampled later is doubled to match.
            const auto image = world.editor->createComponentSnapshot (world.editor->getLocalBounds(), true, 2.0f);
            const juce::File folder (BrowserTestPaths::screenshots);
            folder.createDirectory();
            const auto file = folder.getChildFile (name);
            // JUCE's FileOutputStream appends to a file that already exists, so the old picture is
            // removed first and the PNG is written from the start.
            file.deleteFile();
            juce::FileOutputStream out (file);
            EXPECT_TRUE (out.openedOk());
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
            // The image is returned so tests can sample its pixels without reading the file back.
            return image;
        }

        BrowserWorld world;
    };

    float brightness (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getBrightness();
    }
}

TEST_F (BrowserScreenshots, TheOpenBrowser)
{
    ASSERT_EQ (world.categoryRows(), (std::vector<std::string> { "General", "Headphones", "Wide Room", "Hard Panned FX", "Full Band", "User Presets*" }));
    ASSERT_EQ (world.presetRows(), (std::vector<std::string> { "Close Mic", "Far Left Shaker", "Gentle Drift*", "Wide Pad" }));
    EXPECT_EQ (world.barText(), "Gentle Drift");

    const auto image = screenshot ("browser.png");
    ASSERT_EQ (image.getWidth(), 1200);
    ASSERT_EQ (image.getHeight(), 670);

    // The selected row is highlighted; the editor beside the browser is dimmed.
    const auto rowCentre = world.editor->getLocalPoint (&world.presetRow (2), juce::Point<int> (60, 12)) * 2;
    EXPECT_GT (brightness (image, rowCentre.x, rowCentre.y), 0.25f);
    world.closeBrowserBesideIt();
    // The same image point (200, 300, which is 100, 150 in the editor) is compared with the
    // browser closed; it must be brighter there, which shows the dimming.
    const auto undimmed = world.editor->createComponentSnapshot (world.editor->getLocalBounds(), true, 2.0f);
    EXPECT_LT (brightness (image, 200, 300), brightness (undimmed, 200, 300));
}

TEST_F (BrowserScreenshots, TheSavePanel)
{
    world.click (world.view().buttonPanel.saveAsButton);
    ASSERT_TRUE (waitUntil ([&] { return world.view().savePanel.overwriteButton.isVisible(); }, 5000, WhileWaiting::runMessages));
    // With the selection cleared and the caret at the end, the field is drawn light, so the point
    // 180, 4 inside it must be brighter than 0.9.
    world.view().savePanel.textInput.setHighlightedRegion ({});
    world.view().savePanel.textInput.moveCaretToEnd();

    const auto image = screenshot ("save-panel.png");
    const auto field = world.editor->getLocalPoint (&world.view().savePanel.textInput, juce::Point<int> (180, 4)) * 2;
    EXPECT_TRUE (image.getPixelAt (field.x, field.y).getBrightness() > 0.9f);
}

TEST_F (BrowserScreenshots, TheDeleteConfirmation)
{
    world.click (world.presetRow (1).deleteButton);
    ASSERT_EQ (world.view().dialogue.getParentComponent(), &world.view());

    const auto image = screenshot ("delete-dialogue.png");
    const auto box = world.editor->getLocalPoint (&world.view().dialogue, juce::Point<int> (40, 100)) * 2;
    // At 40, 100 inside the dialogue the picture must show the box's fill, 0xff333333.
    EXPECT_EQ (image.getPixelAt (box.x, box.y), juce::Colour (0xff333333));
}

TEST_F (BrowserScreenshots, AFailedSave)
{
    // A plain file where the user preset folder belongs (the watcher is told, so the list stays).
    const auto folder = world.user();
    // The real folder is kept as a sibling and a preset file takes its path, so any save into the
    // user folder fails.
    ASSERT_TRUE (folder.moveFileTo (folder.getSiblingFile ("moved aside")));
    ASSERT_TRUE (writeFile (folder, presetFile (0.5f)));
    world.controller().folderObserver.resync();

    auto& view = world.view();
    auto& panel = view.savePanel;
    world.click (view.buttonPanel.saveAsButton);
    world.keys->type ("Evening Drift");
    // Return confirms the typed name, and the save then fails against the plain file.
    world.keys->press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (panel.messageLabel.isVisible());
    panel.textInput.setHighlightedRegion ({});
    panel.textInput.moveCaretToEnd();

    // The box has grown under the buttons to hold the message, which is drawn in the light red.
    const auto image = screenshot ("save-failed.png");
    // A point 20 pixels left of Cancel and just below the message must still be the box's fill,
    // which shows the box grew below the buttons.
    const auto belowButtons = world.editor->getLocalPoint (&panel, juce::Point<int> (panel.cancelButton.getX() - 20,
                                                                                       panel.messageLabel.getBottom() + 2)) * 2;
    EXPECT_EQ (image.getPixelAt (belowButtons.x, belowButtons.y), juce::Colour (0xff333333));

    const auto message = world.editor->getLocalArea (&panel, panel.messageLabel.getBounds()) * 2;
    // Counts strongly red pixels (red above 0xc0, green below 0xb0) in the message area; more than
    // 200 of them means the text itself is red, not just a few edge pixels.
    auto reddish = 0;
    for (int y = message.getY(); y < message.getBottom(); ++y)
        for (int x = message.getX(); x < message.getRight(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() > 0xc0 && p.getGreen() < 0xb0)
                ++reddish;
    EXPECT_GT (reddish, 200);

    // "Save" from the header: the same words in a notice.
    world.click (panel.cancelButton);
    // Saving from the header hits the same failure, and this time it is shown in a notice instead
    // of in the panel.
    world.click (view.buttonPanel.saveButton);
    ASSERT_TRUE (view.notice.isShowing());

    const auto notice = screenshot ("save-failed-notice.png");
    const auto box = world.editor->getLocalPoint (&view.notice, juce::Point<int> (40, 100)) * 2;
    EXPECT_EQ (notice.getPixelAt (box.x, box.y), juce::Colour (0xff333333));
    const auto ok = world.editor->getLocalPoint (&view.notice.okButton, view.notice.okButton.getLocalBounds().getCentre()) * 2;
    // 16 image pixels (8 editor pixels) left of OK's centre the button's green channel exceeds its
    // red, so the button is drawn with a green tint.
    EXPECT_GT (notice.getPixelAt (ok.x - 16, ok.y).getGreen(), notice.getPixelAt (ok.x - 16, ok.y).getRed());
}

TEST_F (BrowserScreenshots, AFailedImportAndAFailedExport)
{
    FakeDialogueProgram zenity;
    TempFolder elsewhere;
    auto& view = world.view();
    // Returns whether the controller's file dialogue closed within 5 s, pumping messages while it
    // waits.
    const auto closed = [&] { return waitUntil ([&] { return ! world.controller().isFileDialogueOpen(); }, 5000, WhileWaiting::runMessages); };

    // Every reason fits the notice's message: at most three lines in its width and font.
    for (const auto& message : { BrowserMessages::importFailed (PresetFileFailure::unreadable),
                                 BrowserMessages::importFailed (PresetFileFailure::tooLarge),
                                 BrowserMessages::importFailed (PresetFileFailure::notAPreset),
                                 BrowserMessages::exportFailed (SafeFileWriter::Failure::readOnlyFolder),
                                 BrowserMessages::exportFailed (SafeFileWriter::Failure::folderInPlaceOfFile),
                                 BrowserMessages::exportFailed (SafeFileWriter::Failure::diskFull),
                                 BrowserMessages::exportFailed (SafeFileWriter::Failure::other) })
    {
        juce::AttributedString text (message);
        text.setFont (view.notice.messageLabel.getFont());
        text.setJustification (juce::Justification::centred);
        juce::TextLayout layout;
        // Each message is laid out centred in the label's font, in the label's width minus its
        // left and right borders, the same room the notice gives it.
        layout.createLayout (text, (float) view.notice.messageLabel.getWidth()
                                       - (float) view.notice.messageLabel.getBorderSize().getLeftAndRight());
        EXPECT_LE (layout.getNumLines(), 3) << message;
    }

    // A file far too large to be a preset (sparse: nothing is written).
    const auto huge = elsewhere / "Huge.tovipreset";
    ASSERT_TRUE (writeFile (huge, presetFile (0.5f)));
    // truncate extends the file to 64 MiB without writing any data, so the import sees a size far
    // beyond a preset's while the disk holds almost nothing.
    ASSERT_EQ (truncate (huge.getFullPathName().toRawUTF8(), 64L * 1024 * 1024), 0);
    world.click (view.buttonPanel.loadButton);
    // The fake program's dialogues are addressed by number: 1 is this import, 2 is the export
    // below.
    ASSERT_TRUE (zenity.waitForDialogue (1));
    zenity.choose (1, huge.getFullPathName());
    ASSERT_TRUE (closed());
    ASSERT_TRUE (view.notice.isShowing());

    const auto importNotice = screenshot ("import-failed-notice.png");
    const auto box = world.editor->getLocalPoint (&view.notice, juce::Point<int> (40, 100)) * 2;
    EXPECT_EQ (importNotice.getPixelAt (box.x, box.y), juce::Colour (0xff333333));
    world.click (view.notice.okButton);

    // An export that cannot be written whole.
    world.click (view.buttonPanel.exportButton);
    ASSERT_TRUE (zenity.waitForDialogue (2));
    zenity.choose (2, (elsewhere / "Out.tovipreset").getFullPathName());
    {
        // The size limit stays in force until the export has finished inside this block, so the
        // write cannot complete and the notice gives the "could not be written" reason.
        const ScopedFileSizeLimit limit (40);
        ASSERT_TRUE (limit.applied);
        ASSERT_TRUE (closed());
    }
    ASSERT_TRUE (view.notice.isShowing());
    EXPECT_EQ (view.notice.messageLabel.getText(), "Could not export the preset: the file could not be written.");
    screenshot ("export-failed-notice.png");
}
