// The built LV2 bundle in Qtractor (Debian's 0.9.31), a Qt host whose LV2 UI host looks the idle
// interface up and calls it without offering it as a feature, on a private X server under
// openbox, with a JACK server of the test's own. These machines have no sound devices and
// Qtractor does not start its engine without an ALSA sequencer: a stand-in for the sequencer
// (tests/support/FakeAlsaSequencer.c) is preloaded into it. A session with Tovi on an audio track:
// a double-click on the plug-in in the track list opens the editor, which shows what the editor of
// a new instance shows; closed and opened again it does so again; Qtractor then ends cleanly. On
// GNOME at 200 % (its X settings served by xsettingsd) Qtractor and the editor are drawn at twice
// their size, and Qtractor's editor window fits the editor.

#include "BuildPaths.h"
#include "tests/desktop/DesktopEditor.h"
#include "tests/desktop/XSettingsServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using namespace DesktopEditor;

namespace
{
    // Asks the window manager to close a window, as its close button does.
    void closeWindow (Display* display, ::Window window)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.format = 32;
        event.xclient.message_type = XInternAtom (display, "_NET_CLOSE_WINDOW", False);
        event.xclient.data.l[0] = CurrentTime;
        event.xclient.data.l[1] = 2;
        XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync (display, False);
    }

    void doubleClick (RealDesktop::Screen& screen, juce::Point<int> position)
    {
        screen.click (position);
        XTestFakeButtonEvent (screen.display(), 1, True, CurrentTime);
        XSync (screen.display(), False);
        usleep (30000);
        XTestFakeButtonEvent (screen.display(), 1, False, CurrentTime);
        XSync (screen.display(), False);
    }

    // One Qtractor process on the test's display and JACK server, with a session that holds one
    // audio track with Tovi (the built LV2 bundle) inserted and active. Its settings and data
    // folders are the test's private ones.
    class Qtractor
    {
    public:
        Qtractor (const RealDesktop::JackServer& jack, const juce::File& folder)
        {

            const auto session = folder.getChildFile ("session");
            session.createDirectory();
            sessionFile = session.getChildFile ("tovi.qtr");
            sessionFile.replaceWithText ("<!DOCTYPE qtractorSession>\n"
                                         "<session version=\"0.9.31\" name=\"tovi\">\n"
                                         " <properties>\n"
                                         "  <directory>" + session.getFullPathName() + "</directory>\n"
                                         "  <sample-rate>48000</sample-rate>\n"
                                         " </properties>\n"
                                         " <tracks>\n"
                                         "  <track name=\"Audio 1\" type=\"audio\">\n"
                                         "   <properties>\n"
                                         "    <input-bus>Master</input-bus>\n"
                                         "    <output-bus>Master</output-bus>\n"
                                         "   </properties>\n"
                                         "   <plugins>\n"
                                         "    <plugin type=\"LV2\">\n"
                                         "     <filename>https://hollbrink.audio/plugins/tovi</filename>\n"
                                         "     <index>0</index>\n"
                                         "     <activated>1</activated>\n"
                                         "    </plugin>\n"
                                         "   </plugins>\n"
                                         "  </track>\n"
                                         " </tracks>\n"
                                         "</session>\n");

            auto environment = jack.hostEnvironment (folder);
            environment["LD_PRELOAD"] = BuildPaths::fakeAlsaSequencer;

            process = std::make_unique<SpawnedProcess> (std::vector<std::string> { "qtractor", sessionFile.getFullPathName().toStdString() },
                                                        environment, folder.getChildFile ("qtractor.log"));
        }

        bool hasEnded()  { return process->waitForExit (0).has_value(); }

        // Waits for the main window with the session loaded and the plug-in in the track list.
        bool waitForSession (const RealDesktop::Screen& screen)
        {
            return waitUntil ([&]
            {
                mainWindow = hasEnded() ? 0 : screen.findWindow (process->processId(), sessionFile.getFullPathName(),
                                                                             RealDesktop::Screen::Title::startsWith);
                return hasEnded() || (mainWindow != 0 && pluginInTrackList (screen).has_value());
            }, 60000) && ! hasEnded();
        }

        // Where the plug-in's entry of the track's plug-in list is: right of its green lamp (an
        // active plug-in), the lowest green on the left of the main window (the bus icon above it
        // is green too). Only what the screen shows of the window is looked at (at 200 % the
        // window is larger than the screen).
        std::optional<juce::Point<int>> pluginInTrackList (const RealDesktop::Screen& screen) const
        {
            const auto area = screen.areaOf (mainWindow).getIntersection (screen.areaOf (DefaultRootWindow (screen.display())));
            const auto trackList = screen.grab (area.withWidth (juce::jmin (area.getWidth(), 450)));
            if (! trackList.isValid())
                return std::nullopt;

            for (int y = trackList.getHeight() - 1; y >= 0; --y)
                for (int x = 0; x < trackList.getWidth(); ++x)
                {
                    const auto c = trackList.getPixelAt (x, y);
                    if (c.getGreen() > 160 && c.getRed() < 100 && c.getBlue() < 100)
                        return area.getTopLeft() + juce::Point<int> (x + 18, y - 2);
                }

            return std::nullopt;
        }

        // Opens the plug-in's editor as a person does, with a double-click on its entry, and
        // waits for its window with the plug-in's window inside. False when it never shows.
        bool openEditor (RealDesktop::Screen& screen)
        {
            const auto entry = pluginInTrackList (screen);
            if (! entry.has_value())
                return false;

            doubleClick (screen, *entry);
            return waitUntil ([&]
            {
                editorWindow = hasEnded() ? 0 : screen.findWindow (process->processId(), "Tovi - Audio 1",
                                                                                RealDesktop::Screen::Title::startsWith);
                pluginWindow = editorWindow != 0 ? screen.innermostWindow (editorWindow) : 0;
                return hasEnded() || (pluginWindow != editorWindow && screen.areaOf (pluginWindow).getWidth() >= 600);
            }, 30000) && ! hasEnded();
        }

        std::unique_ptr<SpawnedProcess> process;
        juce::File sessionFile;
        ::Window mainWindow = 0, editorWindow = 0, pluginWindow = 0;
    };

    struct QtractorDesktop : ::testing::Test
    {
        void SetUp() override
        {
            HostedEditor::installProductData();
            HostedEditor::storeZoom ("100");
            ASSERT_NE (nullptr, screen.display());

            windowManager = std::make_unique<RealDesktop::WindowManager> ("openbox", folder / "wm");
            ASSERT_TRUE (windowManager->isRunning()) << windowManager->log();

            jack = std::make_unique<RealDesktop::JackServer> (folder / "jack");
            ASSERT_TRUE (jack->isRunning()) << jack->log();
        }

        const TempFolder folder;
        RealDesktop::Screen screen;
        std::unique_ptr<RealDesktop::WindowManager> windowManager;
        std::unique_ptr<RealDesktop::JackServer> jack;
    };
}

TEST_F (QtractorDesktop, TheEditorOpensFromTheTrackListPaintedAndOpensAgainAfterClosing)
{
    Qtractor qtractor (*jack, folder / "qtractor");
    const auto wholeScreen = screen.areaOf (DefaultRootWindow (screen.display()));
    const auto sessionShown = qtractor.waitForSession (screen);
    RealDesktop::writePng (screen.grab (wholeScreen), HostedEditor::outputFile ("qtractor-openbox-session.png"));
    ASSERT_TRUE (sessionShown) << "main window 0x" << juce::String::toHexString ((juce::int64) qtractor.mainWindow) << "\n"
                               << qtractor.process->output();

    for (const auto* round : { "first", "again" })
    {
        SCOPED_TRACE (round);
        ASSERT_TRUE (qtractor.openEditor (screen)) << "no editor window with the plug-in's window inside\n" << qtractor.process->output();

        const auto editorArea = screen.areaOf (qtractor.pluginWindow);
        const auto painted = waitUntil ([&] { return showsItsArtwork (screen, editorArea, 1.0f); }, 30000);
        RealDesktop::writePng (screen.grab (wholeScreen), HostedEditor::outputFile (juce::String ("qtractor-openbox-editor-") + round + ".png"));
        ASSERT_TRUE (painted) << "the editor's window at " << editorArea.toString() << " never showed the editor";
        HostedEditor::expectEditorOfANewInstance (screen.grab (editorArea), 1.0f);

        closeWindow (screen.display(), qtractor.editorWindow);
        ASSERT_TRUE (waitUntil ([&] { return screen.areaOf (qtractor.editorWindow).isEmpty(); }, 20000)) << "the editor did not close";
    }

    // Qtractor ends as a person ends it, with its window's close button: cleanly, with no X error.
    closeWindow (screen.display(), qtractor.mainWindow);
    const auto exitCode = qtractor.process->waitForExit (60000);
    const auto output = qtractor.process->output();
    EXPECT_EQ (exitCode, 0) << output;
    EXPECT_FALSE (output.containsIgnoreCase ("X Window System error") || output.contains ("BadWindow") || output.contains ("X Error")) << output;
}

TEST_F (QtractorDesktop, OnGnomeAt200TheEditorIsDrawnAtTheDesktopsScaleAndFillsItsWindow)
{
    // Qtractor draws at the desktop's scale, and the editor with it (Qt's device pixel ratio).
    // Qtractor sizes its editor window from the plug-in's window when it embeds it, taking the
    // window's size for its own units: the window has its size in those units then, and the
    // editor's size in pixels afterwards, which Qtractor's window holds exactly.
    const RealDesktop::XSettingsServer settings (2, 2 * 96 * 1024, folder / "xsettings");
    ASSERT_TRUE (settings.isServing()) << settings.log();

    Qtractor qtractor (*jack, folder / "qtractor");
    const auto wholeScreen = screen.areaOf (DefaultRootWindow (screen.display()));
    const auto sessionShown = qtractor.waitForSession (screen);
    RealDesktop::writePng (screen.grab (wholeScreen), HostedEditor::outputFile ("qtractor-gnome-200-session.png"));
    ASSERT_TRUE (sessionShown) << "main window 0x" << juce::String::toHexString ((juce::int64) qtractor.mainWindow) << "\n"
                               << qtractor.process->output();
    ASSERT_TRUE (qtractor.openEditor (screen)) << "no editor window with the plug-in's window inside\n" << qtractor.process->output();

    const juce::Rectangle<int> expected (1200, 670);
    waitUntil ([&]
    {
        qtractor.pluginWindow = screen.innermostWindow (qtractor.editorWindow);
        return screen.areaOf (qtractor.pluginWindow).withZeroOrigin() == expected
            && screen.areaOf (qtractor.editorWindow).withZeroOrigin() == expected;
    }, 10000);

    const auto editorArea = screen.areaOf (qtractor.pluginWindow);
    const auto painted = waitUntil ([&] { return showsItsArtwork (screen, editorArea, 2.0f); }, 30000);
    RealDesktop::writePng (screen.grab (wholeScreen), HostedEditor::outputFile ("qtractor-gnome-200-editor.png"));
    EXPECT_EQ (expected, editorArea.withZeroOrigin());
    EXPECT_EQ (editorArea, screen.areaOf (qtractor.editorWindow)) << "Qtractor's window does not fit the editor";
    ASSERT_TRUE (painted) << "the editor's window at " << editorArea.toString() << " never showed the editor at 200 %";
    HostedEditor::expectEditorOfANewInstance (screen.grab (editorArea), 2.0f);

    closeWindow (screen.display(), qtractor.mainWindow);
    const auto exitCode = qtractor.process->waitForExit (60000);
    const auto output = qtractor.process->output();
    EXPECT_EQ (exitCode, 0) << output;
    EXPECT_FALSE (output.containsIgnoreCase ("X Window System error") || output.contains ("BadWindow") || output.contains ("X Error")) << output;
}
