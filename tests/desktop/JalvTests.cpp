// The built LV2 bundle in jalv, a real LV2 host (its GTK and Qt front ends embed the plug-in's X11
// window through suil), on a private X server with a real window manager and a JACK server of the
// test's own: the window at the stored zoom, typing a preset name into the save panel, and
// opening and closing the host many times without an X error.

#include "BuildPaths.h"
#include "tests/desktop/DesktopEditor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace DesktopEditor;

namespace
{
    // One jalv process with the built bundle, on the test's display and JACK server. Its data
    // folders are the test's private ones; everything else it writes goes below `folder`, whose
    // name also names its JACK client where the front end takes a name.
    class Jalv
    {
    public:
        Jalv (const std::string& frontEnd, const RealDesktop::JackServer& jack, const juce::File& folder)
        {
            const auto runtime = folder.getChildFile ("runtime");
            runtime.createDirectory();
            ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);

            const auto machineData = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_DIRS", {});
            const std::map<std::string, std::string> environment {
                { "LV2_PATH", juce::File (BuildPaths::lv2Bundle).getParentDirectory().getFullPathName().toStdString() },
                { "JACK_DEFAULT_SERVER", jack.name() },
                { "JACK_NO_START_SERVER", "1" },
                { "HOME", folder.getFullPathName().toStdString() },
                { "XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toStdString() },
                { "XDG_CACHE_HOME", folder.getChildFile ("cache").getFullPathName().toStdString() },
                { "XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString() },
                // The product's machine-wide folder first; the toolkit's themes and schemas after it.
                { "XDG_DATA_DIRS", (machineData + ":/usr/local/share:/usr/share").toStdString() },
            };

            // jalv.gtk3 names its JACK client as told; jalv.qt5 (1.6) takes no options and names
            // it after the plug-in (JalvDesktop::SetUp).
            std::vector<std::string> command { frontEnd };

            if (frontEnd == "jalv.gtk3")
                command.push_back ("--jack-name=" + jack.clientName (folder.getFileName().toStdString()));

            command.push_back ("https://hollbrink.audio/plugins/tovi");
            process = std::make_unique<SpawnedProcess> (command, environment, folder.getChildFile ("jalv.log"));
        }

        // Waits until the host shows its window with the plug-in's window inside, at least
        // `minimumSize` big; false when that does not happen.
        bool waitForWindows (const RealDesktop::Screen& screen, juce::Point<int> minimumSize)
        {
            return waitUntil ([&]
            {
                if (process->waitForExit (0).has_value())
                    return true;

                hostWindow = screen.findWindow (process->processId(), "Tovi");
                pluginWindow = hostWindow != 0 ? screen.innermostWindow (hostWindow) : 0;
                const auto area = screen.areaOf (pluginWindow);
                return pluginWindow != hostWindow && area.getWidth() >= minimumSize.x && area.getHeight() >= minimumSize.y;
            }, 60000) && ! process->waitForExit (0).has_value();
        }

        // Closes the host's window as its close button does: through the window manager when
        // there is one, else by the window's own protocol.
        void close (const RealDesktop::Screen& screen)
        {
            auto* display = screen.display();
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = hostWindow;
            event.xclient.format = 32;

            if (XGetSelectionOwner (display, XInternAtom (display, "WM_S0", False)) != None)
            {
                event.xclient.message_type = XInternAtom (display, "_NET_CLOSE_WINDOW", False);
                event.xclient.data.l[0] = CurrentTime;
                event.xclient.data.l[1] = 2;
                XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
            }
            else
            {
                event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
                event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent (display, hostWindow, False, NoEventMask, &event);
            }

            XSync (display, False);
        }

        // Closes the window and checks that the host ended cleanly: exit code 0 and no X error.
        void closeAndExpectACleanEnd (const RealDesktop::Screen& screen)
        {
            close (screen);
            const auto exitCode = process->waitForExit (60000);
            const auto output = process->output();
            EXPECT_EQ (exitCode, 0) << output;
            EXPECT_FALSE (output.containsIgnoreCase ("X Window System error") || output.contains ("BadWindow")
                          || output.contains ("X Error"))
                << "(the plug-in's window was 0x" << juce::String::toHexString ((juce::int64) pluginWindow)
                << ", the host's 0x" << juce::String::toHexString ((juce::int64) hostWindow) << ")\n" << output;
        }

        std::unique_ptr<SpawnedProcess> process;
        ::Window hostWindow = 0, pluginWindow = 0;
    };

    struct JalvDesktop : ::testing::TestWithParam<std::tuple<std::string, std::string>>
    {
        std::string frontEnd() const { return std::get<0> (GetParam()); }
        std::string windowManagerName() const { return std::get<1> (GetParam()); }

        void SetUp() override
        {
            // jalv.qt5's JACK clients are "Tovi", "Tovi-01" and so on in every test, and two
            // clients of one name opening at the same moment on different servers break each
            // other's opening (RealDesktop::JackServer::clientName). Tests with it take turns,
            // also with those of another build or checkout of this user's.
            if (frontEnd() == "jalv.qt5")
            {
                ASSERT_TRUE (pluginNamedClients.enter (600000))
                    << "another test kept jalv.qt5's JACK client names for 10 minutes (lock /var/tmp/"
                    << pluginNamedClientsLock() << ")";
            }

            HostedEditor::installProductData();
            HostedEditor::storeZoom ("100");
            ASSERT_NE (nullptr, screen.display());

            windowManager = std::make_unique<RealDesktop::WindowManager> (windowManagerName(), folder / "wm");
            ASSERT_TRUE (windowManager->isRunning()) << windowManager->log();

            jack = std::make_unique<RealDesktop::JackServer> (folder / "jack");
            ASSERT_TRUE (jack->isRunning()) << jack->log();
        }

        juce::File outputFile (const juce::String& what) const
        {
            return HostedEditor::outputFile (juce::String (frontEnd()) + "-" + windowManagerName() + "-" + what + ".png");
        }

        static juce::String pluginNamedClientsLock() { return "tovi-tests-jack-clients-Tovi-" + juce::String ((int) ::getuid()); }

        juce::InterProcessLock pluginNamedClients { pluginNamedClientsLock() };
        const TempFolder folder;
        RealDesktop::Screen screen;
        std::unique_ptr<RealDesktop::WindowManager> windowManager;
        std::unique_ptr<RealDesktop::JackServer> jack;
    };

    std::string testName (const ::testing::TestParamInfo<JalvDesktop::ParamType>& info)
    {
        auto name = std::get<0> (info.param) + "_" + std::get<1> (info.param);
        std::replace (name.begin(), name.end(), '.', '_');
        return name;
    }

    const auto frontEnds = ::testing::Values ("jalv.gtk3", "jalv.qt5");

    // The same desktop for the checks that need only one window manager.
    struct JalvWindow : JalvDesktop {};
    struct JalvOpenClose : JalvDesktop {};
}

TEST_P (JalvDesktop, TypingReturnAndEscapeReachTheSavePanel)
{
    Jalv jalv (frontEnd(), *jack, folder / "jalv");
    ASSERT_TRUE (jalv.waitForWindows (screen, { 600, 335 })) << jalv.process->output();

    const auto editorArea = screen.areaOf (jalv.pluginWindow);
    const auto name = juce::String ("typed in ") + windowManagerName();
    saveByTyping (screen, editorArea, 1.0f, name, outputFile ("typed-name"),
                  [] (auto&& condition, int timeoutMs) { return waitUntil (condition, timeoutMs); });

    jalv.closeAndExpectACleanEnd (screen);
}

INSTANTIATE_TEST_SUITE_P (UnderEachWindowManager, JalvDesktop,
                          ::testing::Combine (frontEnds, ::testing::ValuesIn (RealDesktop::windowManagers())),
                          testName);

INSTANTIATE_TEST_SUITE_P (UnderOpenbox, JalvWindow, ::testing::Combine (frontEnds, ::testing::Values ("openbox")), testName);

// The zoom stored in the user's settings applies to the window the host embeds, and the host
// shows all of it.
TEST_P (JalvWindow, OpensAtTheStoredZoomWithTheWholeEditorShowing)
{
    HostedEditor::storeZoom ("150");
    Jalv jalv (frontEnd(), *jack, folder / "jalv");
    ASSERT_TRUE (jalv.waitForWindows (screen, { 100, 100 })) << jalv.process->output();

    // The host may take a moment to follow the plug-in's size.
    waitUntil ([&] { return screen.areaOf (jalv.pluginWindow).getWidth() == 900; }, 10000);
    const auto editorArea = screen.areaOf (jalv.pluginWindow);
    const auto hostArea = screen.areaOf (jalv.hostWindow);

    EXPECT_EQ (900, editorArea.getWidth());
    EXPECT_NEAR (503, editorArea.getHeight(), 1);
    EXPECT_TRUE (hostArea.contains (editorArea)) << "host " << hostArea.toString() << ", editor " << editorArea.toString();
    EXPECT_TRUE (screen.areaOf (DefaultRootWindow (screen.display())).contains (hostArea));

    waitUntil ([&] { return showsItsArtwork (screen, editorArea, 1.5f); }, 30000);
    RealDesktop::writePng (screen.grab (hostArea), outputFile ("150"));
    HostedEditor::expectEditorOfANewInstance (screen.grab (editorArea), 1.5f);

    jalv.closeAndExpectACleanEnd (screen);
}

// Four hosts open at once, closed one after the other, five times over: every host ends with
// exit code 0 and without an X error.
TEST_P (JalvOpenClose, TwentyOpenCloseCyclesEndCleanly)
{
    for (int round = 0; round < 5; ++round)
    {
        std::vector<std::unique_ptr<Jalv>> hosts;

        // Opened one after the other, as a user opens them. JACK's server picks a free name for
        // a client when it asks, but counts the name as taken only once the client is open: four
        // asking at the same moment could be given the same name.
        for (int i = 0; i < 4; ++i)
        {
            hosts.push_back (std::make_unique<Jalv> (frontEnd(), *jack, folder / ("jalv-" + juce::String (i))));
            auto& host = hosts.back();
            ASSERT_TRUE (host->waitForWindows (screen, { 600, 335 })) << host->process->output();
            ASSERT_TRUE (waitUntil ([&] { return showsItsArtwork (screen, screen.areaOf (host->pluginWindow), 1.0f); }, 30000));
        }

        for (auto& host : hosts)
            host->closeAndExpectACleanEnd (screen);

        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P (UnderOpenboxAndNone, JalvOpenClose, ::testing::Combine (frontEnds, ::testing::Values ("openbox", "none")), testName);
