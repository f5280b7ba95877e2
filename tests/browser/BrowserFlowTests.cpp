// The preset browser end to end: a real processor on real folders, the editor stand-in in a real
// window, and the user's mouse and keyboard through JUCE's own dispatch.

#include "tests/browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

using namespace BrowserTest;

namespace
{
    // Factory: General (Default 0.10, Soft 0.11), an empty category, Wide (Room 0.30, Hall 0.31).
    // User: the sub-folder Mine (Warm 0.60), and in the root Dawn 0.51 and Night 0.50.
    // The processor starts on General / Default.
    class BrowserFlow : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
            BrowserWorld::writePreset (world.factory ("01_General/02_Soft.tovipreset"), 0.11f);
            world.factory ("02_Empty").createDirectory();
            BrowserWorld::writePreset (world.factory ("03_Wide/01_Room.tovipreset"), 0.30f);
            BrowserWorld::writePreset (world.factory ("03_Wide/02_Hall.tovipreset"), 0.31f);
            BrowserWorld::writePreset (world.user ("05_Mine/01_Warm.tovipreset"), 0.60f);
            BrowserWorld::writePreset (world.user ("Night.tovipreset"), 0.50f);
            BrowserWorld::writePreset (world.user ("Dawn.tovipreset"), 0.51f);

            world.start();
            world.showInWindow();
            ASSERT_EQ (world.categoryRows(), (std::vector<std::string> { "General*", "Empty", "Wide", "Mine", "User Presets" }));
            ASSERT_EQ (world.presetRows(), (std::vector<std::string> { "Default*", "Soft" }));
            ASSERT_FLOAT_EQ (world.rolloff(), 0.10f);
        }

        void selectPreset (const juce::String& category, const juce::String& preset)
        {
            world.openBrowser();
            world.clickCategory (category);
            world.clickPreset (preset);
            world.closeBrowserBesideIt();
            ASSERT_EQ (world.barText(), preset.toStdString());
        }

        // The arrows lie under the backdrop while the browser is open.
        void clickNext()      { ASSERT_FALSE (world.view().isOpen()); world.click (world.view().presetBar.nextArrow); }
        void clickPrevious()  { ASSERT_FALSE (world.view().isOpen()); world.click (world.view().presetBar.previousArrow); }

        bool nextEnabled()      { return world.view().presetBar.nextArrow.enabled; }
        bool previousEnabled()  { return world.view().presetBar.previousArrow.enabled; }

        std::string current()
        {
            const auto& c = world.library().current;
            return (juce::String (c.valid ? "" : "invalid ") + c.name + " " + juce::String (c.categoryIndex) + "/" + juce::String (c.presetIndex)).toStdString();
        }

        BrowserWorld world;
    };
}

//==============================================================================
TEST_F (BrowserFlow, ClickingAPresetLoadsItAndSelectsIt)
{
    world.openBrowser();
    world.clickCategory ("Wide");
    EXPECT_EQ (world.categoryRows(), (std::vector<std::string> { "General", "Empty", "Wide*", "Mine", "User Presets" }));
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room", "Hall" }));
    EXPECT_FLOAT_EQ (world.rolloff(), 0.10f);   // choosing a category loads nothing

    world.clickPreset ("Hall");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.31f);
    EXPECT_EQ (current(), "Hall 2/1");
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room", "Hall*" }));
    EXPECT_EQ (world.barText(), "Hall");
    EXPECT_TRUE (world.barValid());
    EXPECT_EQ (world.editor->lastLoadedHashes, std::make_pair (juce::String ("Wide").hashCode(), juce::String ("Hall").hashCode()));
    EXPECT_TRUE (world.view().isOpen());   // loading keeps the browser open

    // The selected row again: nothing is loaded.
    const auto applied = world.editor->presetsApplied;
    world.clickPreset ("Hall");
    EXPECT_EQ (world.editor->presetsApplied, applied);
}

TEST_F (BrowserFlow, TheBrowserOpensFromTheBarAndClosesBesideIt)
{
    EXPECT_FALSE (world.view().isOpen());
    EXPECT_EQ (world.view().getParentComponent(), nullptr);

    world.openBrowser();
    EXPECT_EQ (world.view().backdrop.getParentComponent(), world.editor.get());
    EXPECT_EQ (world.view().backdrop.getBounds(), world.editor->getLocalBounds());
    // The view lies above the backdrop.
    EXPECT_GT (world.editor->getIndexOfChildComponent (&world.view()), world.editor->getIndexOfChildComponent (&world.view().backdrop));

    // Inside the view's frame: stays open.
    world.mouse->click (world.view().getPosition().toFloat() + juce::Point<float> (160.0f, 60.0f));
    EXPECT_TRUE (world.view().isOpen());

    // In the frame's shadow band, inside the view's bounds: the click reaches the backdrop.
    world.mouse->click (world.view().getPosition().toFloat() + juce::Point<float> (5.0f, 5.0f));
    EXPECT_FALSE (world.view().isOpen());
    EXPECT_EQ (world.view().backdrop.getParentComponent(), nullptr);
}

TEST_F (BrowserFlow, TheBackdropCoversTheEditorFromItsOwnCorner)
{
    // The editor sits below a bar in its window, as in the standalone app.
    world.window.reset();
    juce::Component windowContent;
    windowContent.setSize (600, 375);
    windowContent.addAndMakeVisible (*world.editor);
    world.editor->setTopLeftPosition (0, 40);
    const DesktopWindow window (windowContent);
    world.mouse = std::make_unique<MouseDriver> (windowContent);

    world.mouse->click (windowContent.getLocalPoint (&world.view().presetBar, world.view().presetBar.getLocalBounds().getCentre()).toFloat());
    ASSERT_TRUE (world.view().isOpen());
    EXPECT_EQ (world.view().backdrop.getBounds(), juce::Rectangle<int> (0, 0, 600, 335));

    windowContent.removeChildComponent (world.editor.get());
}

//==============================================================================
TEST_F (BrowserFlow, StepsGoThroughTheCategoriesAndStopAtEmptyOnes)
{
    EXPECT_FALSE (previousEnabled());
    EXPECT_TRUE (nextEnabled());
    clickPrevious();
    EXPECT_EQ (current(), "Default 0/0");

    clickNext();
    EXPECT_EQ (current(), "Soft 0/1");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.11f);
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Default", "Soft*" }));
    EXPECT_TRUE (previousEnabled());

    // The next category is empty: the step fails and the current preset is loaded again.
    world.processor->getParameters()[ParameterIndex::rolloff]->setValueNotifyingHost (0.9f);
    EXPECT_TRUE (nextEnabled());
    clickNext();
    EXPECT_EQ (current(), "Soft 0/1");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.11f);

    // Back from the first preset of the category after the empty one: the same.
    selectPreset ("Wide", "Room");
    clickPrevious();
    EXPECT_EQ (current(), "Room 2/0");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.30f);

    // Across categories, showing the new category.
    selectPreset ("Wide", "Hall");
    clickNext();
    EXPECT_EQ (current(), "Warm 3/0");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.60f);
    EXPECT_EQ (world.view().shownCategory, 3);
    EXPECT_EQ (world.categoryRows(), (std::vector<std::string> { "General", "Empty", "Wide", "Mine*", "User Presets" }));
    clickNext();
    EXPECT_EQ (current(), "Dawn 4/0");
    clickNext();
    EXPECT_EQ (current(), "Night 4/1");
    EXPECT_FALSE (nextEnabled());
    clickNext();
    EXPECT_EQ (current(), "Night 4/1");

    clickPrevious();
    clickPrevious();
    EXPECT_EQ (current(), "Warm 3/0");
    clickPrevious();
    EXPECT_EQ (current(), "Hall 2/1");
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room", "Hall*" }));
}

TEST_F (BrowserFlow, WithoutACurrentPresetBothArrowsAreDisabled)
{
    world.controller().handleMessage (juce::Base64::toBase64 (presetFile (0.7f).getData(), 65).toRawUTF8());
    EXPECT_FALSE (world.library().current.valid);
    EXPECT_FALSE (nextEnabled());
    EXPECT_FALSE (previousEnabled());

    clickNext();
    clickPrevious();
    EXPECT_FLOAT_EQ (world.rolloff(), 0.7f);
}

TEST_F (BrowserFlow, AFailedLoadLeavesTheCurrentPresetTheRowsAndTheParameters)
{
    selectPreset ("Wide", "Room");
    world.factory ("03_Wide/02_Hall.tovipreset").deleteFile();
    const auto before = world.parameterValues();

    // A click on the row of the vanished preset.
    world.openBrowser();
    world.clickPreset ("Hall");
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room*", "Hall" }));
    EXPECT_EQ (current(), "Room 2/0");
    EXPECT_EQ (world.barText(), "Room");
    EXPECT_EQ (world.parameterValues(), before);

    // A step onto it.
    world.closeBrowserBesideIt();
    clickNext();
    EXPECT_EQ (current(), "Room 2/0");
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room*", "Hall" }));
    EXPECT_EQ (world.parameterValues(), before);

    // A step onto a vanished preset of another category shows the old category again.
    world.user ("05_Mine/01_Warm.tovipreset").deleteFile();
    BrowserWorld::writePreset (world.factory ("03_Wide/02_Hall.tovipreset"), 0.31f);
    selectPreset ("Wide", "Hall");
    const auto atHall = world.parameterValues();
    clickNext();
    EXPECT_EQ (current(), "Hall 2/1");
    EXPECT_EQ (world.view().shownCategory, 2);
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room", "Hall*" }));
    EXPECT_EQ (world.categoryRows(), (std::vector<std::string> { "General", "Empty", "Wide*", "Mine", "User Presets" }));
    EXPECT_EQ (world.parameterValues(), atHall);
}

//==============================================================================
TEST_F (BrowserFlow, SaveAsWritesTheCurrentParametersAndOffersOverwriteForATakenName)
{
    world.openBrowser();
    world.click (world.view().buttonPanel.saveAsButton);

    auto& panel = world.view().savePanel;
    ASSERT_EQ (panel.getParentComponent(), &world.view());
    EXPECT_TRUE (panel.textInput.hasKeyboardFocus (false));
    EXPECT_EQ (panel.textInput.getText(), "Default");
    EXPECT_EQ (panel.targetCategory, 4);
    ASSERT_NE (panel.presetData, nullptr);

    // The typed name replaces the shown one.
    world.keys->type ("Night");
    EXPECT_EQ (panel.textInput.getText(), "Night");
    ASSERT_TRUE (waitUntil ([&] { return panel.overwriteButton.isVisible(); }, 5000, WhileWaiting::runMessages));
    EXPECT_FALSE (panel.saveButton.isVisible());

    const auto expected = bytesOf (encoded (world.currentParameterSet()));
    world.click (panel.overwriteButton);

    EXPECT_EQ (readBytes (world.user ("Night.tovipreset")), expected);
    EXPECT_EQ (panel.getParentComponent(), nullptr);
    EXPECT_EQ (panel.presetData, nullptr);
    EXPECT_EQ (world.view().shownCategory, 4);
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Dawn", "Night*" }));
    EXPECT_EQ (world.barText(), "Night");
    EXPECT_TRUE (world.barValid());

    // A new name, saved with Return.
    world.click (world.view().buttonPanel.saveAsButton);
    world.keys->type ("Evening");
    world.keys->press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (readBytes (world.user ("Evening.tovipreset")), expected);
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Dawn", "Evening*", "Night" }));
}

TEST_F (BrowserFlow, SaveAsOffersOverwriteForAPresetAnotherInstanceSaved)
{
    // Saved by another instance after this one scanned the folder (and before its watcher looked:
    // the list must not learn of it, so only the check on disk can find it).
    BrowserWorld::writePreset (world.user ("Noon.tovipreset"), 0.8f);
    world.controller().folderObserver.resync();

    world.openBrowser();
    world.click (world.view().buttonPanel.saveAsButton);
    world.keys->type ("Noon");

    auto& panel = world.view().savePanel;
    EXPECT_TRUE (waitUntil ([&] { return panel.overwriteButton.isVisible(); }, 5000, WhileWaiting::runMessages));
    EXPECT_FALSE (panel.saveButton.isVisible());
    world.keys->press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (readBytes (world.user ("Noon.tovipreset")), bytesOf (presetFile (0.8f)));
    EXPECT_EQ (panel.getParentComponent(), &world.view());
}

TEST_F (BrowserFlow, CancelAndEscapeCloseTheSavePanelAndFreeItsData)
{
    world.openBrowser();
    auto& panel = world.view().savePanel;
    const auto filesBefore = snapshot (world.temp.path());

    world.click (world.view().buttonPanel.saveAsButton);
    ASSERT_NE (panel.presetData, nullptr);
    world.click (panel.cancelButton);
    EXPECT_EQ (panel.presetData, nullptr);
    EXPECT_EQ (panel.getParentComponent(), nullptr);

    world.click (world.view().buttonPanel.saveAsButton);
    world.keys->type ("Something");
    world.keys->press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (panel.presetData, nullptr);
    EXPECT_EQ (panel.getParentComponent(), nullptr);
    EXPECT_TRUE (world.view().isOpen());

    EXPECT_EQ (snapshot (world.temp.path()), filesBefore);
}

TEST_F (BrowserFlow, TheSavePanelHoldsOnlyTheNewestDataAfterTheBrowserClosed)
{
    world.openBrowser();
    world.click (world.view().buttonPanel.saveAsButton);
    auto& panel = world.view().savePanel;
    ASSERT_NE (panel.presetData, nullptr);

    // Closed beside the browser with the panel open: the panel and its data go.
    world.mouse->click ({ 5.0f, 5.0f });
    EXPECT_FALSE (world.view().isOpen());
    EXPECT_EQ (panel.presetData, nullptr);
    EXPECT_EQ (panel.getParentComponent(), nullptr);

    world.processor->getParameters()[ParameterIndex::rolloff]->setValueNotifyingHost (0.42f);
    world.openBrowser();
    world.click (world.view().buttonPanel.saveAsButton);
    ASSERT_NE (panel.presetData, nullptr);
    EXPECT_EQ (bytesOf (*panel.presetData), bytesOf (world.currentParameterSet()));
    EXPECT_FLOAT_EQ (world.rolloff(), 0.42f);

    // Opened again over itself (from code): the old block is replaced, not kept.
    world.view().openSavePanel();
    EXPECT_EQ (world.editor->blocksHandedOut, 3);
    EXPECT_EQ (bytesOf (*panel.presetData), bytesOf (world.currentParameterSet()));
}

TEST_F (BrowserFlow, SaveRewritesTheCurrentUserPresetAndIsOfferedOnlyForPresetsOfTheUserRootFolder)
{
    const auto saveEnabled = [&] { return world.view().buttonPanel.saveButton.enabled; };
    EXPECT_FALSE (saveEnabled());   // a factory preset

    selectPreset ("Mine", "Warm");
    EXPECT_FALSE (saveEnabled());   // a sub-folder's preset: a save would write a copy into the root

    selectPreset ("User Presets", "Night");
    EXPECT_TRUE (saveEnabled());

    world.processor->getParameters()[ParameterIndex::rolloff]->setValueNotifyingHost (0.9f);
    const auto dawn = readBytes (world.user ("Dawn.tovipreset"));
    world.openBrowser();
    world.clickCategory ("General");
    world.click (world.view().buttonPanel.saveButton);

    EXPECT_FLOAT_EQ (world.rolloff(), 0.9f);
    EXPECT_EQ (readBytes (world.user ("Night.tovipreset")), bytesOf (encoded (world.currentParameterSet())));
    EXPECT_EQ (readBytes (world.user ("Dawn.tovipreset")), dawn);
    EXPECT_EQ (childNames (world.user()), (std::vector<std::string> { "05_Mine", "Dawn.tovipreset", "Night.tovipreset" }));
    EXPECT_EQ (current(), "Night 4/1");
    EXPECT_EQ (world.view().shownCategory, 0);   // the lists are not rebuilt

    // Without a current preset there is nothing to save over.
    world.controller().handleMessage (juce::Base64::toBase64 (presetFile (0.7f).getData(), 65).toRawUTF8());
    EXPECT_FALSE (saveEnabled());
}

//==============================================================================
TEST_F (BrowserFlow, DeletingAsksFirstAndOnlyUserRootPresetsHaveADeleteButton)
{
    world.openBrowser();

    for (const auto* category : { "General", "Mine" })
    {
        world.clickCategory (category);
        for (const auto* row : world.view().presetList.items)
            EXPECT_FALSE (row->deletable) << category;
    }

    world.clickCategory ("User Presets");
    ASSERT_EQ (world.presetRows(), (std::vector<std::string> { "Dawn", "Night" }));
    auto& dialogue = world.view().dialogue;

    // Cancelled: nothing happens.
    world.click (world.presetRow (0).deleteButton);
    ASSERT_EQ (dialogue.getParentComponent(), &world.view());
    EXPECT_EQ (dialogue.titleLabel.getText(), "Delete preset?");
    EXPECT_EQ (dialogue.messageLabel.getText(), "Dawn");
    EXPECT_EQ (current(), "Default 0/0");   // the trash button does not select the row

    // While it is shown the lists get no clicks.
    const auto applied = world.editor->presetsApplied;
    world.mouse->click (world.editor->getLocalPoint (&world.view(), juce::Point<int> (200, 80)).toFloat());
    EXPECT_EQ (world.editor->presetsApplied, applied);

    world.click (dialogue.cancelButton);
    EXPECT_EQ (dialogue.getParentComponent(), nullptr);
    EXPECT_TRUE (world.user ("Dawn.tovipreset").existsAsFile());

    // Confirmed.
    world.click (world.presetRow (0).deleteButton);
    world.click (dialogue.confirmButton);
    EXPECT_EQ (dialogue.getParentComponent(), nullptr);
    EXPECT_FALSE (world.user ("Dawn.tovipreset").exists());
    EXPECT_TRUE (world.user ("Night.tovipreset").existsAsFile());
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Night" }));
    EXPECT_EQ (current(), "Default 0/0");
}

TEST_F (BrowserFlow, DeletingTheCurrentPresetKeepsTheParametersAndShowsItAsMissing)
{
    selectPreset ("User Presets", "Night");
    const auto before = world.parameterValues();

    world.openBrowser();
    world.click (world.presetRow (1).deleteButton);
    world.click (world.view().dialogue.confirmButton);

    EXPECT_FALSE (world.user ("Night.tovipreset").exists());
    EXPECT_EQ (world.parameterValues(), before);
    EXPECT_FALSE (world.library().current.valid);
    EXPECT_EQ (world.barText(), "Night");
    EXPECT_FALSE (world.barValid());
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Dawn" }));
    EXPECT_FALSE (world.view().buttonPanel.saveButton.enabled);
    EXPECT_FALSE (world.view().presetBar.nextArrow.enabled);
}

TEST_F (BrowserFlow, ADeletionConfirmedAfterTheListChangedDeletesNothingElse)
{
    world.openBrowser();
    world.clickCategory ("User Presets");
    world.click (world.presetRow (1).deleteButton);
    ASSERT_EQ (world.view().dialogue.messageLabel.getText(), "Night");

    // Meanwhile a preset sorting first was added, and the folders were rescanned: index 1 is now
    // Dawn.
    BrowserWorld::writePreset (world.user ("Apple.tovipreset"), 0.52f);
    world.controller().handleMessage ("p");
    ASSERT_EQ (world.presetRows(), (std::vector<std::string> { "Apple", "Dawn", "Night" }));

    world.click (world.view().dialogue.confirmButton);
    EXPECT_TRUE (world.user ("Dawn.tovipreset").existsAsFile());
    EXPECT_TRUE (world.user ("Night.tovipreset").existsAsFile());
    EXPECT_TRUE (world.user ("Apple.tovipreset").existsAsFile());
}

//==============================================================================
TEST_F (BrowserFlow, MessageRShowsPresetsAddedToTheUserRootFolder)
{
    BrowserWorld::writePreset (world.user ("Apple.tovipreset"), 0.52f);
    world.controller().handleMessage ("r");

    EXPECT_EQ (world.view().shownCategory, 4);
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Apple", "Dawn", "Night" }));
    world.openBrowser();
    world.clickPreset ("Apple");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.52f);
}

TEST_F (BrowserFlow, MessagePRebuildsEveryListSoRowsLoadWhatTheyShow)
{
    selectPreset ("User Presets", "Night");
    world.openBrowser();

    BrowserWorld::writePreset (world.user ("Apple.tovipreset"), 0.52f);
    BrowserWorld::writePreset (world.user ("02_Extra/01_Far.tovipreset"), 0.70f);
    world.controller().handleMessage ("p");

    EXPECT_EQ (world.categoryRows(), (std::vector<std::string> { "General", "Empty", "Wide", "Extra", "Mine", "User Presets*" }));
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Apple", "Dawn", "Night*" }));
    EXPECT_EQ (current(), "Night 5/2");
    EXPECT_EQ (world.barText(), "Night");
    EXPECT_TRUE (world.barValid());

    // The list is as wide as its scroller allows, and every row is where it belongs.
    EXPECT_EQ (world.view().presetList.getWidth(), world.view().presetScroller.getWidth() - 8);
    EXPECT_EQ (world.presetRow (2).getBounds(), juce::Rectangle<int> (0, 48, world.view().presetList.getWidth(), 24));

    world.clickPreset ("Dawn");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.51f);
    EXPECT_EQ (current(), "Dawn 5/1");

    world.clickCategory ("Extra");
    world.clickPreset ("Far");
    EXPECT_FLOAT_EQ (world.rolloff(), 0.70f);
}

TEST_F (BrowserFlow, MessagePKeepsTheCurrentPresetInItsCategoryWhenAnotherCategoryHasTheSameName)
{
    // A user sub-folder that also shows as "Wide", with a "Room" like the factory's Wide.
    BrowserWorld::writePreset (world.user ("06_Wide/01_Room.tovipreset"), 0.66f);
    world.controller().handleMessage ("p");
    world.openBrowser();
    ASSERT_EQ (world.categoryRows(), (std::vector<std::string> { "General*", "Empty", "Wide", "Mine", "Wide", "User Presets" }));
    world.click (world.categoryRow (4));
    world.clickPreset ("Room");
    ASSERT_FLOAT_EQ (world.rolloff(), 0.66f);
    ASSERT_EQ (current(), "Room 4/0");

    world.controller().handleMessage ("p");

    EXPECT_EQ (current(), "Room 4/0");
    EXPECT_EQ (world.library().current.path, world.user ("06_Wide/01_Room.tovipreset").getFullPathName());
    EXPECT_EQ (world.categoryRows(), (std::vector<std::string> { "General", "Empty", "Wide", "Mine", "Wide*", "User Presets" }));
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room*" }));

    // Stepping goes on from where it is.
    world.closeBrowserBesideIt();
    clickNext();
    EXPECT_EQ (world.barText(), "Dawn");
}

TEST_F (BrowserFlow, SaveAsStillSavesIntoTheUserRootWhenASubFolderAppearsWhileThePanelIsOpen)
{
    world.openBrowser();
    world.click (world.view().buttonPanel.saveAsButton);
    auto& panel = world.view().savePanel;
    ASSERT_EQ (panel.getParentComponent(), &world.view());

    // Another instance makes a sub-folder meanwhile: the user root moves one place down.
    BrowserWorld::writePreset (world.user ("02_Extra/01_Far.tovipreset"), 0.70f);
    world.controller().handleMessage ("p");

    world.keys->type ("Late");
    world.keys->press (juce::KeyPress (juce::KeyPress::returnKey));

    EXPECT_TRUE (world.user ("Late.tovipreset").existsAsFile());
    EXPECT_EQ (current(), "Late 5/1");
    EXPECT_EQ (world.barText(), "Late");
    EXPECT_TRUE (world.barValid());
}

TEST_F (BrowserFlow, AfterMessagePListsKeepTheirWidthWhenTheyScroll)
{
    for (int i = 0; i < 15; ++i)
        BrowserWorld::writePreset (world.user ("P" + juce::String (10 + i) + ".tovipreset"), 0.2f);

    world.openBrowser();
    world.clickCategory ("User Presets");
    world.controller().handleMessage ("p");

    auto& scroller = world.view().presetScroller;
    ASSERT_TRUE (scroller.getVerticalScrollBar().isVisible());
    EXPECT_EQ (world.view().presetList.getBounds(), juce::Rectangle<int> (0, 0, scroller.getWidth() - 8, 17 * 24));
    EXPECT_EQ (scroller.getViewPositionY(), 0);
}

TEST_F (BrowserFlow, ABase64MessageAppliesAnImportedPreset)
{
    selectPreset ("Wide", "Hall");
    world.openBrowser();
    const auto withHeader = presetFile (0.77f);

    world.controller().handleMessage (juce::Base64::toBase64 (withHeader.getData(), withHeader.getSize()).toRawUTF8());
    EXPECT_FLOAT_EQ (world.rolloff(), 0.77f);
    EXPECT_EQ (world.barText(), "** Imported **");
    EXPECT_FALSE (world.barValid());
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Room", "Hall" }));
    EXPECT_TRUE (world.view().isOpen());

    // Refused: not base64, base64 with a line break, a preset the format refuses.
    const auto before = world.parameterValues();
    const auto bad = encoded (parameterSet (0.1f));
    const auto truncated = juce::Base64::toBase64 (bad.getData(), bad.getSize() - 1);
    const auto broken = juce::Base64::toBase64 (withHeader.getData(), withHeader.getSize());
    const auto withBreak = broken.substring (0, 20) + "\n" + broken.substring (20);

    for (const auto& text : { juce::String ("not base64!"), withBreak, truncated, juce::String ("q") })
    {
        world.controller().handleMessage (text.toRawUTF8());
        EXPECT_EQ (world.parameterValues(), before) << text;
    }
}

//==============================================================================
// Every block of preset data (a decoded payload, the save panel's state, the bytes read from a
// file) is held by an owner that frees it: nothing accumulates over many loads, messages and save
// panels. Measured off screen, where the text field's keyboard focus (which JUCE's window
// handling pays for) does not come into it.
TEST (BrowserMemory, RepeatedOperationsLeaveNoMemoryBehind)
{
    BrowserWorld world;
    BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
    BrowserWorld::writePreset (world.factory ("03_Wide/01_Room.tovipreset"), 0.30f);
    BrowserWorld::writePreset (world.user ("Night.tovipreset"), 0.50f);
    world.start();

    auto& view = world.view();
    auto& panel = view.savePanel;
    view.openBrowser();
    const auto message = juce::Base64::toBase64 (presetFile (0.77f).getData(), 65);

    const auto cycle = [&]
    {
        EXPECT_TRUE (world.controller().loadPreset (1, 0));
        world.controller().handleMessage (message.toRawUTF8());

        view.openSavePanel();                                  // cancelled
        panel.simpleButtonClicked (&panel.cancelButton);
        view.openSavePanel();                                  // Escape
        panel.textEditorEscapeKeyPressed (panel.textInput);
        view.openSavePanel();                                  // saved over "Night"
        panel.textInput.setText ("Night", true);
        panel.updateButtons();
        panel.simpleButtonClicked (&panel.overwriteButton);
        view.openSavePanel();                                  // replaced while held
        view.openSavePanel();
        view.closeBrowser();                                   // closed while held
        view.openBrowser();
        pumpMessages();
    };

    for (int i = 0; i < 20; ++i)
        cycle();

    EXPECT_EQ (panel.presetData, nullptr);
    const auto before = mallinfo2().uordblks;

    for (int i = 0; i < 300; ++i)
        cycle();

    // Each cycle handles eight blocks of 49 to 65 bytes: keeping just one of them per cycle would
    // leave more than 19 KB behind.
    const auto after = mallinfo2().uordblks;
    EXPECT_LT ((long) after - (long) before, 8000L);
    EXPECT_EQ (panel.presetData, nullptr);
}

//==============================================================================
TEST (BrowserScrolling, ChoosingACategoryKeepsTheCategoryListWhereItIsAndShowsTheTopOfThePresets)
{
    BrowserWorld world;

    for (int c = 10; c < 25; ++c)
        for (int p = 10; p < (c == 20 ? 25 : 12); ++p)
            BrowserWorld::writePreset (world.factory (juce::String (c) + "_Category " + juce::String (c) + "/"
                                                      + juce::String (p) + "_Preset " + juce::String (p) + ".tovipreset"), 0.2f);
    world.start();
    world.showInWindow();
    world.openBrowser();

    auto& categories = world.view().categoryScroller;
    auto& presets = world.view().presetScroller;

    // The wheel over the category list scrolls it.
    world.mouse->wheel (world.centreOf (categories), -0.5f);
    const auto categoryPosition = categories.getViewPositionY();
    ASSERT_GT (categoryPosition, 0);

    world.clickCategory ("Category 20");
    EXPECT_EQ (categories.getViewPositionY(), categoryPosition);
    EXPECT_EQ (presets.getViewPositionY(), 0);
    ASSERT_EQ (world.presetRows().size(), 15u);

    world.mouse->wheel (world.centreOf (presets), -0.5f);
    const auto presetPosition = presets.getViewPositionY();
    ASSERT_GT (presetPosition, 0);

    // The category already shown: neither list moves.
    world.clickCategory ("Category 20");
    EXPECT_EQ (categories.getViewPositionY(), categoryPosition);
    EXPECT_EQ (presets.getViewPositionY(), presetPosition);

    // Another one: the presets start at the top.
    world.clickCategory ("Category 21");
    EXPECT_EQ (categories.getViewPositionY(), categoryPosition);
    EXPECT_EQ (presets.getViewPositionY(), 0);
}

// The preset list stays where the user scrolled it while its category stays shown: a preset of
// it deleted, one saved into it, the user folder's rescan. Only another category starts at the top.
TEST (BrowserScrolling, ThePresetListKeepsItsPlaceWhenItsCategoryChanges)
{
    BrowserWorld world;
    BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);

    for (int i = 10; i < 40; ++i)
        BrowserWorld::writePreset (world.user ("P" + juce::String (i) + ".tovipreset"), 0.2f);

    world.start();
    world.showInWindow();
    world.openBrowser();
    world.clickCategory ("User Presets");

    auto& scroller = world.view().presetScroller;
    world.mouse->wheel (world.centreOf (scroller), -0.5f);
    const auto position = scroller.getViewPositionY();
    ASSERT_GT (position, 0);
    ASSERT_LT (position, world.view().presetList.getHeight() - scroller.getMaximumVisibleHeight() - 48);

    // The first row wholly in view, deleted with its trash button.
    const auto firstInView = (position + PMList::rowHeight - 1) / PMList::rowHeight;
    const auto name = world.presetRow (firstInView).name;
    world.click (world.presetRow (firstInView).deleteButton);
    world.click (world.view().dialogue.confirmButton);
    ASSERT_FALSE (world.user (name + ".tovipreset").exists());
    ASSERT_EQ (world.presetRows().size(), 29u);
    EXPECT_EQ (scroller.getViewPositionY(), position) << "after deleting " << name;

    // A new preset saved into the shown category.
    world.click (world.view().buttonPanel.saveAsButton);
    world.keys->type ("P245");
    world.keys->press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (world.user ("P245.tovipreset").existsAsFile());
    ASSERT_EQ (world.presetRows().size(), 30u);
    EXPECT_EQ (scroller.getViewPositionY(), position) << "after saving";

    // The user folder's rescan, as its watcher starts it.
    world.controller().handleMessage ("r");
    EXPECT_EQ (scroller.getViewPositionY(), position) << "after a rescan";

    // Everything still where it is drawn: a click on a row in view loads that row's preset.
    const auto row = (position + PMList::rowHeight - 1) / PMList::rowHeight;
    world.clickPreset (world.presetRow (row).name);
    EXPECT_EQ (world.library().current.name, world.presetRow (row).name);
    EXPECT_TRUE (world.presetRow (row).selected);
    EXPECT_EQ (scroller.getViewPositionY(), position);

    // Another category starts at its top.
    world.clickCategory ("General");
    EXPECT_EQ (scroller.getViewPositionY(), 0);
}
