// The watcher of the user preset folders: what it reports, and presets appearing in and
// vanishing from the open browser when files are copied in or deleted by hand.

#include "tests/browser/BrowserTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace BrowserTest;

namespace
{
    // Keeps every message the observer passes to its delegate, so each step can check that the
    // delegate heard exactly what checkForChanges returned.
    struct RecordingObserverDelegate : public PresetChangeObserver::Delegate
    {
        void presetChanged (PresetChangeObserver*, const char* message) override  { messages.push_back (message); }
        std::vector<std::string> messages;
    };

    // Waits until the file system's clock has moved on, so a rewritten file gets a new time.
    void letTimePass()
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
}

TEST (PresetFolderWatcher, ReportsRootChangesAsRAndSubFolderChangesAsP)
{
    TempFolder temp;
    const auto folder = temp / "User Presets";
    BrowserWorld::writePreset (folder.getChildFile ("Night.tovipreset"), 0.5f);
    BrowserWorld::writePreset (folder.getChildFile ("Mine/Warm.tovipreset"), 0.6f);

    RecordingObserverDelegate delegate;
    PresetChangeObserver observer (delegate, folder, 0);

    // Each step makes one change and then expects a single checkForChanges call to return
    // `message`, or nullptr when nothing should be reported.
    struct Step { const char* what; std::function<void()> change; const char* message; };

    // The steps run in order and build on each other: the rewrite and the delete act on the Dawn
    // preset copied in the step before, and the sub-folder removed is the one just added. Preset
    // changes at the root expect "r"; presets in a sub-folder and sub-folders themselves expect
    // "p"; other files and hidden temporary files expect no report.
    const Step steps[] = {
        { "nothing", [] {}, nullptr },
        { "a file that is not a preset", [&] { writeFile (folder.getChildFile ("notes.txt"), payload()); }, nullptr },
        { "a hidden temporary file", [&] { writeFile (folder.getChildFile (".tovi-write-1234.tmp"), payload()); }, nullptr },
        { "a preset copied in", [&] { BrowserWorld::writePreset (folder.getChildFile ("Dawn.tovipreset"), 0.51f); }, "r" },
        { "a preset rewritten in place", [&] { letTimePass(); BrowserWorld::writePreset (folder.getChildFile ("Dawn.tovipreset"), 0.52f); }, "r" },
        { "a preset deleted", [&] { folder.getChildFile ("Dawn.tovipreset").deleteFile(); }, "r" },
        { "a preset added to a sub-folder", [&] { BrowserWorld::writePreset (folder.getChildFile ("Mine/Cool.tovipreset"), 0.61f); }, "p" },
        { "a sub-folder added", [&] { folder.getChildFile ("More").createDirectory(); }, "p" },
        { "a sub-folder removed", [&] { folder.getChildFile ("More").deleteRecursively(); }, "p" },
        { "nothing again", [] {}, nullptr },
    };

    for (const auto& step : steps)
    {
        // Labels any failure inside this iteration with the step's description, so a failure names
        // the change that caused it.
        SCOPED_TRACE (step.what);
        // Cleared for each step, so the check below sees only the messages from this step's single
        // checkForChanges call.
        delegate.messages.clear();
        step.change();
        const auto* message = observer.checkForChanges();
        // Both sides turn nullptr into "none", so a missing report and an unexpected one both
        // print as readable text instead of as raw pointers.
        EXPECT_EQ (message == nullptr ? std::string ("none") : std::string (message), step.message == nullptr ? "none" : step.message);
        // The delegate must get the same message exactly once, or nothing at all; the "a preset
        // deleted" step, for example, expects exactly {"r"}.
        EXPECT_EQ (delegate.messages, step.message == nullptr ? std::vector<std::string>() : std::vector<std::string> { step.message });
    }

    // The folder itself appearing and vanishing.
    folder.deleteRecursively();
    // Removing the whole folder is reported as "p", the same as a sub-folder change.
    EXPECT_STREQ (observer.checkForChanges(), "p");
    BrowserWorld::writePreset (folder.getChildFile ("Night.tovipreset"), 0.5f);
    // Recreating the folder with a preset at its root is reported as "r".
    EXPECT_STREQ (observer.checkForChanges(), "r");
}

TEST (PresetFolderWatcher, PresetsCopiedInOrDeletedWhileNoEditorWasOpenShowWhenItOpens)
{
    BrowserWorld world;
    BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
    BrowserWorld::writePreset (world.user ("Night.tovipreset"), 0.50f);
    world.start();

    // The editor closes; meanwhile a preset is copied in and another deleted.
    world.editor.reset();
    // Both changes happen while no editor exists, so the list checked below must come from the
    // folder as it is when the new editor opens.
    BrowserWorld::writePreset (world.user ("Dawn.tovipreset"), 0.40f);
    ASSERT_TRUE (world.user ("Night.tovipreset").deleteFile());

    world.editor = std::make_unique<EditorStandIn> (*world.processor, editorStyle (*world.assets),
                                                    world.assets->loadImage ("background.png"),
                                                    world.assets->loadImage ("preset_background.png"));
    world.showInWindow();
    world.openBrowser();
    world.clickCategory ("User Presets");
    // Only Dawn is listed: Night, deleted while the editor was closed, does not come back.
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Dawn" }));
    // The bar still names the Default preset and stays valid, even though the user folder changed
    // under it.
    EXPECT_EQ (world.barText(), "Default");
    EXPECT_TRUE (world.barValid());
}

TEST (PresetFolderWatcher, PresetsCopiedInOrDeletedShowInTheOpenBrowserWithinASecond)
{
    BrowserWorld world;
    BrowserWorld::writePreset (world.factory ("01_General/01_Default.tovipreset"), 0.10f);
    BrowserWorld::writePreset (world.user ("Night.tovipreset"), 0.50f);
    world.start();
    world.showInWindow();
    world.openBrowser();
    world.clickCategory ("User Presets");
    ASSERT_EQ (world.presetRows(), (std::vector<std::string> { "Night" }));

    // Unchanged folders: the rows stay the very same objects, so nothing was rescanned (a mark on
    // the row tells it apart from a new row that the allocator placed at the same address).
    auto* row = &world.presetRow (0);
    // The mark survives only if the same component object is kept; a rebuilt row placed at the
    // same address would not have it.
    row->getProperties().set ("probe", true);
    // A second of message processing gives the watcher time to run; since nothing changed, the row
    // must not be rebuilt.
    pumpMessages (1000);
    EXPECT_EQ (&world.presetRow (0), row);
    EXPECT_TRUE (world.presetRow (0).getProperties().contains ("probe"));

    const auto started = juce::Time::getMillisecondCounter();
    BrowserWorld::writePreset (world.user ("Dawn.tovipreset"), 0.51f);
    ASSERT_TRUE (waitUntil ([&] { return world.presetRows().size() == 2; }, 1000, WhileWaiting::runMessages));
    // waitUntil would already give up after 1000 ms; this check also confirms the row appeared
    // within a second of the write.
    EXPECT_LE (juce::Time::getMillisecondCounter() - started, 1000u);
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Dawn", "Night" }));

    world.clickPreset ("Dawn");
    // Clicking the new row loads the file that was just copied in, so its rolloff of 0.51 reaches
    // the processor.
    EXPECT_FLOAT_EQ (world.rolloff(), 0.51f);

    world.user ("Night.tovipreset").deleteFile();
    // After Night is deleted only Dawn remains, still marked with "*" as the preset just loaded.
    EXPECT_TRUE (waitUntil ([&] { return world.presetRows() == std::vector<std::string> { "Dawn*" }; }, 1000, WhileWaiting::runMessages));

    // A sub-folder copied in: a new category.
    BrowserWorld::writePreset (world.user ("07_Shared/01_Wide.tovipreset"), 0.7f);
    // The folder "07_Shared" shows up as the category "Shared" among the factory ones, and the
    // user category keeps its "*".
    EXPECT_TRUE (waitUntil ([&] { return world.categoryRows() == std::vector<std::string> { "General", "Shared", "User Presets*" }; }, 1000, WhileWaiting::runMessages));
    EXPECT_EQ (world.presetRows(), (std::vector<std::string> { "Dawn*" }));
}
