// The standalone app shows the same editor as the plug-in: the built program started on the
// (virtual) display, its window found on the X server, and the editor in it compared with the
// screenshot program's picture of the editor of a new instance. Its audio input is heard from the
// start; a user who mutes it finds it muted, with JUCE's notice above the editor, next time.

#include "BuildPaths.h"
#include "tests/host/AppWindow.h"
#include "tests/host/HostedEditorWindow.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace AppWindow;
using namespace HostedEditor;

namespace
{
    // The app started with a private home (and in it the app's settings file, when given), until
    // its window shows the editor; the app is ended with the object.
    struct RunningApp
    {
        explicit RunningApp (const juce::String& settings = {})
            : privateHome ("HOME", home.path().getFullPathName())
        {
            if (settings.isNotEmpty())
            {
                const auto file = home.path().getChildFile (".config/Tovi.settings");
                EXPECT_TRUE (file.getParentDirectory().createDirectory());
                EXPECT_TRUE (file.replaceWithText (settings));
            }

            // (Its output is not read: the sound system's complaints about a machine without a
            // sound card would fill a pipe and stop it.)
            EXPECT_TRUE (app.start (juce::StringArray { BuildPaths::standaloneApp }, 0));
        }

        ~RunningApp() { app.kill(); }

        const TempFolder home;
        const ScopedEnvironment privateHome;
        juce::ChildProcess app;
    };

    // Pixels of JUCE's notice "Audio input is muted to avoid feedback loop" (a light yellow bar
    // across the window) in a picture.
    int noticePixels (const juce::Image& shot)
    {
        int count = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                if (shot.getPixelAt (x, y).getARGB() == juce::Colours::lightgoldenrodyellow.getARGB())
                    ++count;
        return count;
    }

    // What the app's window shows once it shows `editor` somewhere in it (its own title bar and,
    // when there is one, JUCE's notice around it) and `alsoShows` holds for it; an invalid image
    // when that has not come within 20 s.
    juce::Image waitForTheEditor (XScreen& screen, const juce::Image& editor,
                                  const std::function<bool (const juce::Image&)>& alsoShows = [] (const juce::Image&) { return true; })
    {
        juce::Image shot;

        const auto shows = waitUntil ([&]
        {
            const auto window = findWindow (screen.display, "Tovi");
            if (window.getWidth() < editor.getWidth() || window.getHeight() < editor.getHeight())
                return false;

            shot = screen.grab (window);
            const auto range = juce::Point<int> (shot.getWidth() - editor.getWidth(), shot.getHeight() - editor.getHeight());
            const auto place = bestPlace (shot, editor, range);
            return countDifferences (editor, shot.getClippedImage (editor.getBounds() + place).createCopy(), 3) == 0
                && alsoShows (shot);
        }, 20000);

        return shows ? shot : juce::Image();
    }
}

TEST (StandaloneApp, ShowsTheSameEditorAsThePlugIn)
{
    installProductData();
    storeZoom ("100");
    const auto expected = referencePicture (1.0f);
    ASSERT_TRUE (expected.isValid());
    const RunningApp app;

    // The editor lies below the app's own title bar.
    XScreen screen;
    const auto shot = waitForTheEditor (screen, expected);
    ASSERT_TRUE (shot.isValid()) << "the app's window never showed the editor";
    writeScreenshot (shot, "standalone-app.png");

    const auto place = bestPlace (shot, expected, { shot.getWidth() - expected.getWidth(), shot.getHeight() - expected.getHeight() });
    const auto editor = shot.getClippedImage (expected.getBounds() + place).createCopy();
    EXPECT_EQ (0, countDifferences (expected, editor, 3)) << "editor at " << place.toString() << " in the window";
}

TEST (StandaloneApp, HearsTheInputUnlessTheUserMutedIt)
{
    // The app's settings file as JUCE's standalone window keeps it (~/.config/Tovi.settings).
    const auto settings = [] (const juce::String& values)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
    };

    const struct { const char* name; juce::String settings; bool muted; } cases[] {
        { "first start", {}, false },
        // Muted without the app's note: JUCE's own default, saved by its window on quitting, the
        // user never having chosen it.
        { "settings without the app's note", settings ("  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"), false },
        { "muted by the user", settings ("  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"
                                         "  <VALUE name=\"inputHeardByDefault\" val=\"1\"/>\n"), true },
    };

    installProductData();
    storeZoom ("100");
    const auto editor = referencePicture (1.0f);
    ASSERT_TRUE (editor.isValid());

    for (const auto& c : cases)
    {
        const RunningApp app (c.settings);
        XScreen screen;

        // With the notice when the input is muted.
        const auto shot = waitForTheEditor (screen, editor, [&] (const juce::Image& s) { return ! c.muted || noticePixels (s) > 5000; });
        ASSERT_TRUE (shot.isValid()) << c.name;
        writeScreenshot (shot, "standalone-app-" + juce::String (c.name).replaceCharacter (' ', '-') + ".png");

        if (c.muted)
            EXPECT_GT (noticePixels (shot), 5000) << c.name;
        else
            EXPECT_EQ (noticePixels (shot), 0) << c.name;
    }
}
