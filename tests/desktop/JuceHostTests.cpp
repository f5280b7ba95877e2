// The built VST3 bundle in JUCE's plug-in hosting, its editor embedded in the host's window as
// Linux hosts embed it, under each window manager: typing into the save panel through the X
// server's keyboard, as a person does.

#include "tests/desktop/DesktopEditor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

using namespace DesktopEditor;

namespace
{
    struct JuceHostDesktop : ::testing::TestWithParam<std::string>
    {
        void SetUp() override
        {
            HostedEditor::installProductData();
            HostedEditor::storeZoom ("100");
            ASSERT_NE (nullptr, screen.display());

            windowManager = std::make_unique<RealDesktop::WindowManager> (GetParam(), folder / "wm");
            ASSERT_TRUE (windowManager->isRunning()) << windowManager->log();
        }

        const TempFolder folder;
        RealDesktop::Screen screen;
        std::unique_ptr<RealDesktop::WindowManager> windowManager;
    };

    // Waits while the host's message loop runs (it serves the plug-in's window too).
    bool waitWhileHostRuns (const std::function<bool()>& condition, int timeoutMs)
    {
        return waitUntil ([&] { pumpMessages(); return condition(); }, timeoutMs);
    }
}

TEST_P (JuceHostDesktop, TypingReturnAndEscapeReachTheSavePanel)
{
    HostedEditor::OpenEditor open;
    ASSERT_TRUE (open.isOpen());

    // The window manager has placed and shown the host's window, with the plug-in's inside.
    const auto hostWindow = (::Window) (juce::pointer_sized_uint) open.window->getPeer()->getNativeHandle();
    ::Window pluginWindow = 0;
    ASSERT_TRUE (waitWhileHostRuns ([&]
    {
        pluginWindow = screen.innermostWindow (hostWindow);
        return pluginWindow != hostWindow && screen.areaOf (pluginWindow).getWidth() == 600
            && screen.areaOf (hostWindow).getWidth() >= 600;
    }, 30000)) << "host window " << screen.areaOf (hostWindow).toString() << ", plug-in window " << screen.areaOf (pluginWindow).toString();

    const auto name = juce::String ("typed in vst3 under ") + GetParam();
    saveByTyping (screen, screen.areaOf (pluginWindow), 1.0f, name,
                  HostedEditor::outputFile ("vst3-" + juce::String (GetParam()) + "-typed-name.png"),
                  waitWhileHostRuns);
}

INSTANTIATE_TEST_SUITE_P (UnderEachWindowManager, JuceHostDesktop, ::testing::ValuesIn (RealDesktop::windowManagers()),
                          [] (const ::testing::TestParamInfo<std::string>& parameter) { return parameter.param; });
