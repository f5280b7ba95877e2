// The built LV2 bundle in jalv, a real LV2 host (its GTK and Qt front ends embed the plug-in's X11
// window through suil), on a private X server with a real window manager and a JACK server of the
// test's own: the window at the stored zoom, typing a preset name into the save panel, and
// opening and closing the host many times without an X error.

#include "tests/desktop/DesktopEditor.h"
#include "tests/desktop/JalvHost.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace DesktopEditor;

namespace
{
    struct JalvDesktop : ::testing::TestWithParam<std::tuple<std::string, std::string>>
    {
        std::string frontEnd() const { return std::get<0> (GetParam()); }
        std::string windowManagerName() const { return std::get<1> (GetParam()); }

        void SetUp() override
        {
            ASSERT_TRUE (clientNamesTurn.take (frontEnd()))
                << "another test kept jalv.qt5's JACK client names for 10 minutes (lock /var/tmp/"
                << JalvClientNamesTurn::lockName() << ")";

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

        JalvClientNamesTurn clientNamesTurn;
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
